/*
 * Puts the engine's surface window on the desktop host chosen by find_desktop_host, sizes it over
 * the primary monitor and creates its render device; detaching takes all of that down.
 * attach_to_desktop detaches first, so a second attach replaces the first. place_surface caches
 * the primary monitor, its refresh rate and its pixel size in the EngineApp, and it does so even
 * while detached. The surface window procedure refuses activation and hit tests, and it releases
 * the owned handle when the window is destroyed from outside.
 */
#include "engine/desktop_layer.h"

#include <memory>

#include "engine/desktop_layout.h"
#include "engine/engine_app.h"
#include "engine/playback_buttons.h"
#include "engine/render_device.h"
#include "engine/window_system_win.h"

namespace orvel {

namespace {

// A child of the host, so it is moved and destroyed together with the host.
constexpr DWORD kSurfaceStyle = WS_CHILD | WS_CLIPSIBLINGS;
// Never activated, never hit: clicks go to the icons.
constexpr DWORD kWorkerLayerExStyle = WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
// Progman composes its children; the surface shows only its composition visual.
constexpr DWORD kProgmanLayerExStyle = kWorkerLayerExStyle | WS_EX_NOREDIRECTIONBITMAP;

// 0 and 1 stand for the hardware's default rate.
std::uint32_t refresh_rate(HMONITOR monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  // The fallback of 60 covers a monitor or mode that cannot be read and a reported frequency of 0
  // or 1.
  const bool read = ::GetMonitorInfoW(monitor, &info) &&
                    ::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency >= 2;
  return read ? mode.dmDisplayFrequency : 60;
}

}  // namespace

void attach_to_desktop(EngineApp& app) {
  // Stamped before any early return, so a failed attempt also counts as the latest attempt.
  app.lastAttachTick = ::GetTickCount64();
  detach_from_desktop(app);
  const DesktopHost found = find_desktop_host(system_window_ops());
  if (!found.host) return;
  app.hostWindow = as_window(found.host);
  app.insertAfter = as_window(found.insertAfter);
  // Made at 1x1; place_surface gives it the monitor's size just after.
  app.surfaceWindow.reset(::CreateWindowExW(found.composition() ? kProgmanLayerExStyle : kWorkerLayerExStyle,
                                            kSurfaceWindowClass, nullptr, kSurfaceStyle, 0, 0, 1, 1, app.hostWindow,
                                            nullptr, app.instance, &app));
  if (!app.surfaceWindow) {
    // Detached means no host either.
    app.hostWindow = nullptr;
    app.insertAfter = nullptr;
    return;
  }
  place_surface(app);
  auto device = std::make_unique<RenderDevice>();
  // The device is sized from the width and height that place_surface has just refreshed; its last
  // argument is 1 only for the Progman host.
  if (!device->create(app.surfaceWindow.get(), app.displayWidth, app.displayHeight, app.settings.system.Efficient,
                      found.composition() ? 1 : 0)) {
    // The window goes first, the half-made device after it.
    detach_from_desktop(app);
    return;
  }
  // Only a fully created device is stored, so a non-null device means the surface is attached.
  app.device = std::move(device);
  ::ShowWindow(app.surfaceWindow.get(), SW_SHOWNOACTIVATE);
  // Resets frame state, so the new attachment draws at once and is not timed against a frame from
  // an earlier attachment.
  app.occluded = 0;
  app.redraw = 1;
  app.lastFrameNs = 0;
}

void detach_from_desktop(EngineApp& app) {
  hide_playback_buttons(app);
  // The device goes before the window it renders into.
  app.device.reset();
  // Explorer may already have destroyed the surface with its host.
  if (!::IsWindow(app.surfaceWindow.get())) (void)app.surfaceWindow.release();
  // After the release above, this reset has nothing left to destroy.
  app.surfaceWindow.reset();
  app.fpsFrames = 0;
  app.measuredFps = 0;
  app.hostWindow = nullptr;
  app.insertAfter = nullptr;
}

void place_surface(EngineApp& app) {
  // The primary monitor is the one that contains the screen origin.
  const HMONITOR monitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (monitor != app.primaryMonitor) {
    app.primaryMonitor = monitor;
    app.refreshHz = refresh_rate(monitor);
    // display_pixels packs the width into the low 32 bits and the height into the high 32 bits.
    const std::uint64_t pixels = display_pixels(monitor);
    app.displayWidth = static_cast<std::uint32_t>(pixels);
    app.displayHeight = static_cast<std::uint32_t>(pixels >> 32);
    // Frame counting restarts because the refresh rate may have changed.
    app.fpsFrames = 0;
    app.measuredFps = 0;
  }
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // Moving the window needs a surface, a host and readable monitor data; without them only the
  // cached values above are refreshed.
  if (!app.surfaceWindow || !app.hostWindow || !::GetMonitorInfoW(app.primaryMonitor, &info)) return;
  RECT r = info.rcMonitor;
  ::MapWindowPoints(nullptr, app.hostWindow, reinterpret_cast<POINT*>(&r), 2);
  UINT flags = SWP_NOACTIVATE;
  // In the WorkerW layer there is no sibling to order after, so the z-order is left alone; in
  // Progman the surface goes right after the icon view.
  if (!app.insertAfter) flags |= SWP_NOZORDER;
  ::SetWindowPos(app.surfaceWindow.get(), app.insertAfter, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  app.redraw = 1;
}

bool is_desktop_foreground() { return is_desktop_foreground(system_window_ops()); }

LRESULT CALLBACK surface_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  EngineApp* app = bound_engine_app(window, message, lParam);
  switch (message) {
    case WM_NCDESTROY:
      // Explorer may destroy the host and the surface with it.
      if (app && app->surfaceWindow.get() == window) (void)app->surfaceWindow.release();
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased so the system never paints over what the device draws.
      return 1;
    case WM_NCHITTEST:
      // Mouse input passes on to the window underneath.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace orvel
