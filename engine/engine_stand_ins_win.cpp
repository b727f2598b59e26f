// Bodies of the stand-ins in engine_stand_ins.h: just enough of each for the engine to
// start, answer and shut down. Deleted together with the header.
#include "engine/engine_stand_ins.h"

#include <shellapi.h>
#include <shlobj.h>

#include "settings/platform/owned.h"
#include "settings/settings_text.h"

namespace orvel {

// Returns the per-user local application data folder with a fixed subfolder, creating that
// subfolder if needed. The result is empty on any failure, and init treats an empty result as
// fatal.
std::wstring data_folder_path() {
  PWSTR base = nullptr;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &base))) {
    ::CoTaskMemFree(base);
    return {};
  }
  std::wstring folder = std::wstring(base) + L"\\OrvelWallpaperPublic";
  ::CoTaskMemFree(base);
  // A folder that already exists counts as success.
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  return folder;
}

// Defaults come back only when the file is absent and the caller allows them. Any other open
// failure, a size outside 1..kMaxSettingsTextBytes, a short read, an embedded NUL or a wrong first
// line gives nullopt.
std::optional<WallpaperSettings> load_settings(const std::wstring& dataFolder, bool allowDefaultsIfMissing) {
  if (dataFolder.empty()) return std::nullopt;
  const std::wstring path = dataFolder + L"\\settings.ini";
  // Opens a reparse point itself instead of following it. While the file is open, other processes
  // may read or delete it but not write to it.
  win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    if (allowDefaultsIfMissing && ::GetLastError() == ERROR_FILE_NOT_FOUND) return WallpaperSettings{};
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  // An empty file is rejected, not treated as defaults.
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 1 ||
      size.QuadPart > static_cast<LONGLONG>(kMaxSettingsTextBytes))
    return std::nullopt;
  std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr) || read != text.size())
    return std::nullopt;
  // A fixed three-byte prefix is dropped before the header check.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  // The first line runs up to the first newline, or is the whole text when there is none. Trailing
  // spaces, tabs, CR and LF are trimmed before the comparison; a line of only such characters
  // trims to empty, because npos + 1 wraps to 0.
  const std::string_view first = std::string_view(text).substr(0, text.find('\n'));
  if (first.substr(0, first.find_last_not_of(" \t\r\n") + 1) != kSettingsHeader) return std::nullopt;
  return parse_settings_ini(text, true);
}

std::uint64_t display_pixels(HMONITOR monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  // Falls back to 1920x1080, packed with the width low and the height high.
  if (!::GetMonitorInfoW(monitor, &info)) return 1920ull | (1080ull << 32);
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  // The current mode's size wins; for example, 2560x1440 packs as 2560 | (1440 << 32).
  if (::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth != 0 &&
      mode.dmPelsHeight != 0)
    return mode.dmPelsWidth | (static_cast<std::uint64_t>(mode.dmPelsHeight) << 32);
  // Otherwise the monitor rectangle's size is used, each side clamped to at least 1.
  const LONG w = info.rcMonitor.right - info.rcMonitor.left;
  const LONG h = info.rcMonitor.bottom - info.rcMonitor.top;
  return static_cast<std::uint64_t>(w < 1 ? 1 : w) | (static_cast<std::uint64_t>(h < 1 ? 1 : h) << 32);
}

bool harden_process() {
  // Restricts DLL search to System32, then reports true only when the token is not elevated.
  if (!::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return false;
  win::UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size)) return false;
  return elevation.TokenIsElevated == 0;
}

bool launch_sibling(HWND owner, const wchar_t* fileName, const wchar_t* parameters) {
  std::wstring folder(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, folder.data(), static_cast<DWORD>(folder.size()));
  // A count equal to the buffer size means the path was cut short, so it is rejected.
  if (n == 0 || n >= folder.size()) return false;
  folder.resize(n);
  const std::size_t slash = folder.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  // Keeps the trailing separator, so appending fileName gives a path in the module's folder.
  folder.resize(slash + 1);
  const std::wstring file = folder + fileName;
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(owner, L"open", file.c_str(), parameters, folder.c_str(), SW_SHOWNORMAL));
  // ShellExecuteW signals success with a value above 32.
  return result > 32;
}

bool set_run_at_startup(bool enable) {
  constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  // When disabling, a missing Run key or a missing value counts as success.
  if (!enable) {
    win::UniqueRegKey key;
    const LSTATUS open = ::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, key.put());
    if (open == ERROR_FILE_NOT_FOUND) return true;
    if (open != ERROR_SUCCESS) return false;
    const LSTATUS del = ::RegDeleteValueW(key.get(), L"OrvelWallpaper");
    return del == ERROR_SUCCESS || del == ERROR_FILE_NOT_FOUND;
  }
  std::wstring path(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return false;
  path.resize(n);
  const std::wstring command = L"\"" + path + L"\" --startup";
  // The command is the quoted module path plus --startup, and it is refused at 260 characters or
  // more.
  if (command.size() >= 260) return false;
  win::UniqueRegKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
    return false;
  // The byte count includes the terminating null.
  return ::RegSetValueExW(key.get(), L"OrvelWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool has_music_consent() {
  DWORD consent = 0;
  DWORD size = sizeof(consent);
  // Only a DWORD of exactly 1 counts; a missing value, another type or any other number gives
  // false.
  return ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", L"MusicConsentVersion", RRF_RT_REG_DWORD,
                        nullptr, &consent, &size) == ERROR_SUCCESS &&
         consent == 1;
}

}  // namespace orvel
