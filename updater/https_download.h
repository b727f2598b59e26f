// HTTPS downloads of the release files with WinHTTP: only https URLs on an allowed
// host, redirects followed by hand so every hop passes the allow-list, the body capped
// at the caller's limit, the whole transfer bounded in time, one retry on a gateway error.
#pragma once

#include <windows.h>

#include <winhttp.h>

#include <string>

#include "settings/platform/owned.h"
#include "updater/download_rules.h"

namespace orvel {

// The run's session: user agent "OrvelWallpaper", the system's automatic proxy, and
// time-outs of 6 s to resolve and connect and 8 s to send and receive. Empty on failure.
[[nodiscard]] win::UniqueInternet open_update_session();

// allowedHost is the configured update host, or empty for the release service's hosts.
[[nodiscard]] DownloadResult https_get(HINTERNET session, const std::wstring& url, std::size_t limit,
                                       const std::string& allowedHost);

// https_get, and after a gateway error (502, 503, 504) a pause of 750 ms and one more
// try whose result is final.
[[nodiscard]] DownloadResult download_with_retry(HINTERNET session, const std::wstring& url, std::size_t limit,
                                                 const std::string& allowedHost);

}  // namespace orvel
