// Minimal bodies for the pieces declared in engine_placeholders.h. place_surface and
// detach_from_desktop are already complete; the rest hold the engine in its safe
// state: detached, paused, music off, every background pass failed, web audio refused.
#include "engine/engine_placeholders.h"

#include <utility>

#include "engine/engine_app.h"
#include "engine/engine_deps.h"
#include "engine/render_device.h"

namespace orvel {

void attach_to_desktop(EngineApp& app) {
  app.lastAttachTick = ::GetTickCount64();
  detach_from_desktop(app);
}

void detach_from_desktop(EngineApp& app) {
  hide_playback_buttons(app);
  app.device.reset();
  // Explorer may already have destroyed the surface with its host.
  if (!::IsWindow(app.surfaceWindow.get())) (void)app.surfaceWindow.release();
  app.surfaceWindow.reset();
  app.fpsFrames = 0;
  app.measuredFps = 0;
  app.hostWindow = nullptr;
  app.insertAfter = nullptr;
}

void place_surface(EngineApp& app) {
  const HMONITOR monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (monitor != app.primaryMonitor) {
    app.primaryMonitor = monitor;
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // 0 and 1 stand for the hardware's default rate.
    const bool read = ::GetMonitorInfoW(monitor, &info) &&
                      ::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) &&
                      mode.dmDisplayFrequency >= 2;
    app.refreshHz = read ? mode.dmDisplayFrequency : 60;
    const std::uint64_t pixels = display_pixels(monitor);
    app.displayWidth = static_cast<std::uint32_t>(pixels);
    app.displayHeight = static_cast<std::uint32_t>(pixels >> 32);
    app.fpsFrames = 0;
    app.measuredFps = 0;
  }
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!app.surfaceWindow || !app.hostWindow || !::GetMonitorInfoW(app.primaryMonitor, &info)) return;
  RECT r = info.rcMonitor;
  ::MapWindowPoints(nullptr, app.hostWindow, reinterpret_cast<POINT*>(&r), 2);
  UINT flags = SWP_NOACTIVATE;
  if (!app.insertAfter) flags |= SWP_NOZORDER;
  ::SetWindowPos(app.surfaceWindow.get(), app.insertAfter, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  app.redraw = 1;
}

void update_pause_state(EngineApp&) {}

LRESULT CALLBACK surface_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void update_tray_icon(EngineApp&, DWORD) {}
void show_tray_menu(EngineApp&) {}
void open_studio(EngineApp&) {}
void update_playback_buttons(EngineApp&) {}
void hide_playback_buttons(EngineApp&) {}

void CALLBACK on_foreground_changed(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) noexcept {}

LRESULT CALLBACK playback_button_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void on_housekeeping_timer(EngineApp&) {}

bool unregister_browser_host() { return false; }

int run_browser_host() { return 1; }

LRESULT on_web_audio_copydata(EngineApp&, HWND, const COPYDATASTRUCT*) { return 0; }

BackgroundManager::BackgroundManager(std::wstring dataFolder) : dataFolder_(std::move(dataFolder)) {}

void BackgroundManager::request_pass(std::uint8_t, const WallpaperSettings&, std::uint32_t) {
  status_.store(BackgroundPassStatus::Failed);
}

}  // namespace orvel
