/*
 * Fetches one release file over HTTPS with WinHTTP. open_update_session makes the run's session;
 * https_get then makes one request per hop, checking the time budget and the host allow-list
 * before each connection, following a redirect only by reading Location itself, and reading a body
 * only after a 200. download_with_retry wraps https_get with one further attempt.
 */
#include "updater/https_download.h"

#include <string_view>

#include "updater/release_settings.h"

namespace orvel {
namespace {

constexpr int kResolveTimeoutMs = 6000;
constexpr int kConnectTimeoutMs = 6000;
constexpr int kSendTimeoutMs = 8000;
constexpr int kReceiveTimeoutMs = 8000;

// Every failure path goes through here, so a failed result never carries a partial body;
// httpStatus from the last response stays as it was set.
DownloadResult failed(DownloadResult result, std::uint32_t error) {
  result.body.clear();
  result.ok = false;
  result.windowsError = error;
  return result;
}

DownloadResult failed_with_last_error(DownloadResult result) { return failed(std::move(result), ::GetLastError()); }

bool set_option(HINTERNET request, DWORD option, DWORD value) {
  return ::WinHttpSetOption(request, option, &value, sizeof value) != FALSE;
}

// The 200 response's body, or the failure that cut it short.
DownloadResult read_body(HINTERNET request, std::size_t limit, ULONGLONG start, DownloadResult result) {
  std::string body;
  std::string chunk(kDownloadChunkBytes, '\0');
  for (;;) {
    // The budget runs from the start of https_get, so redirects and a slow body share one limit.
    if (!within_download_budget(start, ::GetTickCount64())) return failed(std::move(result), kDownloadErrorTimeout);
    DWORD read = 0;
    if (!::WinHttpReadData(request, chunk.data(), static_cast<DWORD>(chunk.size()), &read))
      return failed_with_last_error(std::move(result));
    // Checked before appending, and body.size() never exceeds limit, so the subtraction cannot
    // wrap: with limit 512 and 500 bytes held, a 20-byte read (20 > 12) fails with
    // kDownloadErrorTooLarge. A read of 0 always passes and ends the loop.
    if (read > limit - body.size()) return failed(std::move(result), kDownloadErrorTooLarge);
    if (read == 0) break;
    body.append(chunk.data(), read);
  }
  result.body = std::move(body);
  result.ok = true;
  result.windowsError = 0;
  return result;
}

}  // namespace

win::UniqueInternet open_update_session() {
  win::UniqueInternet session(::WinHttpOpen(L"OrvelWallpaper", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session ||
      !::WinHttpSetTimeouts(session.get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs))
    return {};
  return session;
}

DownloadResult https_get(HINTERNET session, const std::wstring& url, std::size_t limit,
                         const std::string& allowedHost) {
  const ULONGLONG start = ::GetTickCount64();
  DownloadResult result;
  std::wstring current = url;
  // requests counts hops made so far, the first included; each pass closes its connection and
  // request handles when they leave scope.
  for (int requests = 1;; ++requests) {
    if (!within_download_budget(start, ::GetTickCount64())) return failed(std::move(result), kDownloadErrorTimeout);
    const std::optional<DownloadTarget> target = split_download_url(current);
    // Every hop, the first URL and each redirect target alike, must split into a host and path and
    // pass is_allowed_host, else kDownloadErrorInvalidUrl.
    if (!target || !is_allowed_host(target->host, allowedHost, release_settings()))
      return failed(std::move(result), kDownloadErrorInvalidUrl);

    const win::UniqueInternet connection(
        ::WinHttpConnect(session, target->host.c_str(), INTERNET_DEFAULT_HTTPS_PORT, 0));
    if (!connection) return failed_with_last_error(std::move(result));
    // Escaping off: the path goes out exactly as the checked URL has it.
    const win::UniqueInternet request(::WinHttpOpenRequest(connection.get(), L"GET", target->path.c_str(), nullptr,
                                                           WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                           WINHTTP_FLAG_SECURE | WINHTTP_FLAG_ESCAPE_DISABLE));
    if (!request) return failed_with_last_error(std::move(result));
    // Automatic redirects off, so only the hand-checked loop decides the next host; cookies and
    // authentication off, so no state rides along between hops.
    if (!set_option(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER) ||
        !set_option(request.get(), WINHTTP_OPTION_DISABLE_FEATURE,
                    WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION) ||
        !::WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr))
      return failed_with_last_error(std::move(result));
    DWORD status = 0;
    DWORD statusBytes = sizeof status;
    if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusBytes, WINHTTP_NO_HEADER_INDEX))
      return failed_with_last_error(std::move(result));
    result.httpStatus = status;

    if (is_redirect_status(status)) {
      // A Location longer than kMaxLocationBytes makes the query fail with WinHTTP's error instead
      // of being cut.
      std::wstring location(kMaxLocationBytes / sizeof(wchar_t), L'\0');
      DWORD locationBytes = static_cast<DWORD>(location.size() * sizeof(wchar_t));
      if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location.data(),
                                 &locationBytes, WINHTTP_NO_HEADER_INDEX))
        return failed_with_last_error(std::move(result));
      location.resize(locationBytes / sizeof(wchar_t));
      // Checked only on a redirect answer, so the last allowed request may still return a 200
      // body.
      if (requests >= kMaxDownloadRequests) return failed(std::move(result), kDownloadErrorTooManyRedirects);
      // The next URL is built from Location and the current host; the next pass checks it like the
      // first.
      current = resolve_location(location, target->host);
      continue;
    }
    // Any other status fails with error 0, leaving httpStatus for the caller: a 404 this way reads
    // as no manifest.
    if (status != 200) return failed(std::move(result), 0);
    return read_body(request.get(), limit, start, std::move(result));
  }
}

DownloadResult download_with_retry(HINTERNET session, const std::wstring& url, std::size_t limit,
                                   const std::string& allowedHost) {
  DownloadResult result = https_get(session, url, limit, allowedHost);
  // deserves_retry judges the first result; the second attempt's result is returned whatever it
  // is.
  if (!deserves_retry(result)) return result;
  ::Sleep(kRetryPauseMs);
  return https_get(session, url, limit, allowedHost);
}

}  // namespace orvel
