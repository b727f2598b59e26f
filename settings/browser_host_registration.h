// Registers the engine as the web-audio extension's native-messaging host for the
// current user: the manifest in the data folder, and the browser's per-user key whose
// default value names it. Needs the user's music consent.
#pragma once

#include <string>

namespace orvel {

// The data folder + "\OrvelBrowserHost.json"; empty when there is no data folder.
[[nodiscard]] std::wstring browser_host_manifest_path();

// Writes the manifest naming "OrvelWallpaper.exe" beside the running program, then the
// key; true only when both are in place. A key that cannot be written takes the
// manifest with it.
[[nodiscard]] bool register_browser_host();

// Deletes the key and the manifest; whatever is missing is simply skipped.
void unregister_browser_host();

// The same with the running program's path and the manifest's path given.
[[nodiscard]] bool register_browser_host_at(const std::wstring& programPath, const std::wstring& manifestPath);
void unregister_browser_host_at(const std::wstring& manifestPath);

}  // namespace orvel
