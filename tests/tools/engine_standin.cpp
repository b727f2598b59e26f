// Stands in for the engine's control window in the studio's scenarios: a hidden window
// of class OrvelWallpaperControls that answers the engine's registered messages with
// the replies a file names, and records every registered message it receives.
//   engine_standin REPLIES_FILE LOG_FILE
// REPLIES_FILE holds lines "OrvelWallpaper.BackgroundStatus.v3=773"; it is read again
// for every message, so a scenario changes the replies while the stand-in runs. A
// message without a line is answered 0; a line "reload-delay-ms=N" makes the answer to
// the reload request wait N milliseconds, as a busy engine would. LOG_FILE gets one line "NAME WPARAM" per
// message. WM_CLOSE ends it.
#include <windows.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/platform/owned.h"

namespace {

constexpr wchar_t kControlWindowClass[] = L"OrvelWallpaperControls";
// The reload request first.
constexpr std::array<std::wstring_view, 6> kMessageNames = {
    L"OrvelWallpaper.ReloadSettings.v4_1", L"OrvelWallpaper.SessionPalette.v3",
    L"OrvelWallpaper.BackgroundStatus.v3", L"OrvelWallpaper.Stats.v3",
    L"OrvelWallpaper.DisplayPixels.v4_2",  L"OrvelWallpaper.MusicStatus.v5",
};

struct StandIn {
  std::wstring repliesPath;
  std::wstring logPath;
  std::array<UINT, kMessageNames.size()> ids{};
};
StandIn standIn;

std::string read_all(const std::wstring& path) {
  const orvel::win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got != 0) bytes.append(buffer, got);
  return bytes;
}

// The number of the line "KEY=NUMBER" of the replies file, or 0.
unsigned long value_of(std::string_view name) {
  const std::string text = read_all(standIn.repliesPath);
  const std::string key = std::string(name) + "=";
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (line.substr(0, key.size()) == key) {
      return std::strtoul(std::string(line.substr(key.size())).c_str(), nullptr, 0);
    }
    at = end + 1;
  }
  return 0;
}

void log_message(std::wstring_view name, WPARAM wParam) {
  const std::string line = std::string(name.begin(), name.end()) + " " + std::to_string(wParam) + "\r\n";
  // Append access makes each line one indivisible write at the end.
  const orvel::win::UniqueFile log(::CreateFileW(standIn.logPath.c_str(), FILE_APPEND_DATA,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (log) ::WriteFile(log.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

LRESULT CALLBACK standin_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  for (std::size_t i = 0; i < kMessageNames.size(); ++i) {
    if (standIn.ids[i] != 0 && message == standIn.ids[i]) {
      log_message(kMessageNames[i], wParam);
      if (i == 0) ::Sleep(value_of("reload-delay-ms"));
      const std::wstring_view name = kMessageNames[i];
      return static_cast<LRESULT>(value_of(std::string(name.begin(), name.end())));
    }
  }
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (__argc != 3) return 2;
  standIn.repliesPath = __wargv[1];
  standIn.logPath = __wargv[2];
  for (std::size_t i = 0; i < kMessageNames.size(); ++i) {
    standIn.ids[i] = ::RegisterWindowMessageW(std::wstring(kMessageNames[i]).c_str());
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = standin_proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kControlWindowClass;
  if (!::RegisterClassW(&windowClass)) return 1;
  // Hidden like the engine's own control window.
  if (!::CreateWindowExW(WS_EX_TOOLWINDOW, kControlWindowClass, L"Orvel Wallpaper", WS_POPUP, 0, 0, 0, 0, nullptr,
                         nullptr, instance, nullptr)) {
    return 1;
  }
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
