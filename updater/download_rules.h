// The downloader's rules that need no network: which URLs and hosts it accepts, where a
// redirect leads, when it retries, its limits, and the sentence a failure becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "updater/release_settings.h"

namespace orvel {

struct DownloadResult {
  std::string body;                // empty unless ok
  bool ok = false;                 // a complete HTTP 200 body within the limit
  std::uint32_t httpStatus = 0;    // of the last response received; 0 when none came
  std::uint32_t windowsError = 0;  // 0, or the Windows or WinHTTP error of the failure
};

// Error numbers of the downloader's own refusals (Windows and WinHTTP values).
inline constexpr std::uint32_t kDownloadErrorInvalidUrl = 12005;        // ERROR_WINHTTP_INVALID_URL
inline constexpr std::uint32_t kDownloadErrorTooManyRedirects = 12156;  // ERROR_WINHTTP_REDIRECT_FAILED
inline constexpr std::uint32_t kDownloadErrorTimeout = 12002;           // ERROR_WINHTTP_TIMEOUT
inline constexpr std::uint32_t kDownloadErrorTooLarge = 122;            // ERROR_INSUFFICIENT_BUFFER

inline constexpr std::uint64_t kDownloadBudgetMs = 90000;  // all hops and the body together
inline constexpr int kMaxDownloadRequests = 5;             // so at most four redirects followed
inline constexpr std::size_t kDownloadChunkBytes = 16384;
inline constexpr std::size_t kMaxLocationBytes = 8192;
inline constexpr std::uint32_t kRetryPauseMs = 750;

struct DownloadTarget {
  std::wstring host;  // everything between "https://" and the first "/" (a port stays in it)
  std::wstring path;  // from that "/" on, query included
};

// "https://" in lower case, a host, then a path; printable ASCII only, and no blank,
// "#" or backslash. Nothing for anything else.
[[nodiscard]] std::optional<DownloadTarget> split_download_url(std::wstring_view url);

// Exactly and case-sensitively the allowed host; with no allowed host (the GitHub
// channel), the release service's web host or one of its download hosts.
[[nodiscard]] bool is_allowed_host(std::wstring_view host, std::string_view allowedHost,
                                   const ReleaseSettings& release);

// The next URL of a redirect: a Location of one "/" and a path stays on the current
// host; anything else is taken as written and must pass the URL rules itself.
[[nodiscard]] std::wstring resolve_location(std::wstring_view location, std::wstring_view currentHost);

[[nodiscard]] bool is_redirect_status(std::uint32_t status);

// Only a gateway status (502, 503, 504) without a Windows error earns the one retry.
[[nodiscard]] bool deserves_retry(const DownloadResult& result);

// False once the budget since start is used up; checked before every hop and read.
[[nodiscard]] bool within_download_budget(std::uint64_t startMs, std::uint64_t nowMs);

// The sentence an interactive run shows; what is "update manifest", "update signature"
// or "update patch", channel "GitHub" or "Cloudflare Pages".
[[nodiscard]] std::wstring describe_download_failure(std::wstring_view what, const DownloadResult& result,
                                                     std::wstring_view channel);

}  // namespace orvel
