/*
 * Registers and removes the engine as native-messaging host for the current user. Registration
 * checks music consent, puts the engine's path beside the running program, converts it to strict
 * UTF-8, writes the manifest atomically and then the key's default value naming it; if the key
 * fails, the manifest is removed again. Removal deletes the key and then the manifest, and ignores
 * both results.
 */
#include "settings/browser_host_registration.h"

#include <windows.h>

#include <optional>
#include <string>

#include "settings/browser_host_manifest.h"
#include "settings/data_folder_names.h"
#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "settings/process_helpers.h"

namespace orvel {
namespace {

constexpr wchar_t kHostKey[] = L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\com.orvelwallpaper.browser";
constexpr wchar_t kEngineFile[] = L"OrvelWallpaper.exe";

// Refuses what UTF-8 cannot hold, such as an unpaired surrogate.
std::optional<std::string> utf8_of(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  const int bytes =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  // Zero means refusal or an empty text; enginePath always ends in the engine's file name, so it
  // is never empty here.
  if (bytes <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  // The second call must fill exactly the size the first one measured.
  if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, utf8.data(), bytes, nullptr, nullptr) !=
      bytes)
    return std::nullopt;
  return utf8;
}

bool write_host_key(const std::wstring& manifestPath) {
  // The REG_SZ size is in bytes and includes the terminating null, so a 20-character path gives 42
  // bytes.
  const auto bytes = static_cast<DWORD>((manifestPath.size() + 1) * sizeof(wchar_t));
  // A null value name writes the key's default value, which is what the browser reads for the
  // manifest's path.
  return write_user_registry_value(kHostKey, nullptr, REG_SZ, manifestPath.c_str(), bytes);
}

}  // namespace

std::wstring browser_host_manifest_path() {
  const std::wstring folder = data_folder_path();
  return folder.empty() ? std::wstring() : path_in(folder, kBrowserHostManifestName);
}

bool register_browser_host() { return register_browser_host_at(module_path(), browser_host_manifest_path()); }

void unregister_browser_host() { unregister_browser_host_at(browser_host_manifest_path()); }

bool register_browser_host_at(const std::wstring& programPath, const std::wstring& manifestPath) {
  if (!has_music_consent()) return false;
  // Keeps the folder with its trailing backslash, so C:\P\x.exe gives C:\P\OrvelWallpaper.exe.
  const std::size_t separator = programPath.rfind(L'\\');
  if (separator == std::wstring::npos || manifestPath.empty()) return false;
  // The studio and the engine lie in one folder.
  const std::wstring enginePath = programPath.substr(0, separator + 1) + kEngineFile;
  // The engine must already exist as a plain file on a safe path before any manifest names it.
  if (!is_safe_plain_file(enginePath)) return false;
  const std::optional<std::string> utf8Path = utf8_of(enginePath);
  if (!utf8Path) return false;
  const std::optional<std::string> manifest = browser_host_manifest(*utf8Path);
  // replace is true, so a manifest from an earlier registration is overwritten.
  if (!manifest || !write_file_atomically(manifestPath, *manifest, true)) return false;
  if (write_host_key(manifestPath)) return true;
  // No manifest is left without the key that names it.
  unregister_browser_host_at(manifestPath);
  return false;
}

void unregister_browser_host_at(const std::wstring& manifestPath) {
  (void)::RegDeleteKeyW(HKEY_CURRENT_USER, kHostKey);
  // The file is deleted only on a safe path; a missing key or file is not an error.
  if (!manifestPath.empty() && is_safe_path(manifestPath)) (void)::DeleteFileW(manifestPath.c_str());
}

}  // namespace orvel
