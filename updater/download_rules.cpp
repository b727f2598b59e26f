/*
 * Pure checks for the downloader. split_download_url parses an https URL into host and path, while
 * is_allowed_host and resolve_location gate every hop of a redirect. deserves_retry and
 * within_download_budget bound retries and time, and describe_download_failure turns a final
 * result into the message shown.
 */
#include "updater/download_rules.h"

#include <algorithm>

namespace orvel {
namespace {

constexpr std::wstring_view kScheme = L"https://";

// Accepts only printable ASCII without a blank, '#' or backslash; the bound below 0x7F keeps every
// non-ASCII wide character out.
constexpr bool is_url_char(wchar_t c) { return c > L' ' && c < 0x7F && c != L'#' && c != L'\\'; }

bool equals_ascii(std::wstring_view wide, std::string_view ascii) {
  return wide.size() == ascii.size() && std::equal(wide.begin(), wide.end(), ascii.begin(), [](wchar_t w, char a) {
           // Compares code units one by one, casting through unsigned char so that bytes above
           // 0x7F in the allowed name are not sign-extended.
           return w == static_cast<unsigned char>(a);
         });
}

}  // namespace

std::optional<DownloadTarget> split_download_url(std::wstring_view url) {
  // The scheme match is exact and lower-case, and something must follow it.
  if (!url.starts_with(kScheme) || url.size() == kScheme.size()) return std::nullopt;
  if (!std::all_of(url.begin(), url.end(), is_url_char)) return std::nullopt;
  const std::wstring_view rest = url.substr(kScheme.size());
  const std::size_t slash = rest.find(L'/');
  if (slash == std::wstring_view::npos) return std::nullopt;
  return DownloadTarget{std::wstring(rest.substr(0, slash)), std::wstring(rest.substr(slash))};
}

bool is_allowed_host(std::wstring_view host, std::string_view allowedHost, const ReleaseSettings& release) {
  // A configured host replaces the release hosts entirely rather than adding to them.
  if (!allowedHost.empty()) return equals_ascii(host, allowedHost);
  if (equals_ascii(host, release.releaseServiceHost)) return true;
  return std::any_of(release.releaseAssetHosts.begin(), release.releaseAssetHosts.end(),
                     [&](std::string_view asset) { return equals_ascii(host, asset); });
}

std::wstring resolve_location(std::wstring_view location, std::wstring_view currentHost) {
  if (location.starts_with(L'/') && !location.starts_with(L"//"))
    return std::wstring(kScheme) + std::wstring(currentHost) + std::wstring(location);
  return std::wstring(location);
}

bool is_redirect_status(std::uint32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool deserves_retry(const DownloadResult& result) {
  const std::uint32_t status = result.httpStatus;
  // Any Windows error, the downloader's own refusals included, rules out a retry even when a
  // gateway status was seen.
  return !result.ok && result.windowsError == 0 && (status == 502 || status == 503 || status == 504);
}

bool within_download_budget(std::uint64_t startMs, std::uint64_t nowMs) {
  // A clock that reads earlier than the start counts as within budget rather than wrapping the
  // unsigned difference.
  return nowMs < startMs || nowMs - startMs < kDownloadBudgetMs;
}

std::wstring describe_download_failure(std::wstring_view what, const DownloadResult& result,
                                       std::wstring_view channel) {
  const std::wstring whatText(what);
  const std::wstring channelText(channel);
  // A Windows error wins over any status, so status 302 with error 12005 gives the Windows-error
  // sentence.
  if (result.windowsError != 0) {
    return L"Orvel could not download the " + whatText + L" from " + channelText + L" (Windows error " +
           std::to_wstring(result.windowsError) + L").";
  }
  if (result.httpStatus == 504)
    return channelText + L" timed out while serving the " + whatText + L" (HTTP 504). Try again later.";
  return channelText + L" could not serve the " + whatText + L" (HTTP " + std::to_wstring(result.httpStatus) + L").";
}

}  // namespace orvel
