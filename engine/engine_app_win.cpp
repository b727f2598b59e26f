/*
 * Builds and starts the engine's application record. The constructor picks a session palette. init
 * registers the messages and window classes, then creates the control window bound to this record
 * and hangs the foreground hook, tray icon, power notification and housekeeping timer on it; after
 * that it starts a background pass and attaches to the desktop. The destructor destroys the
 * control window first, so its WM_DESTROY shut-down runs while every member is alive. The free
 * helpers give the palette in force and look up the bound record.
 */
#include "engine/engine_app.h"

#include <random>

#include "engine/background_pass_win.h"
#include "engine/control_window.h"
#include "engine/desktop_layer.h"
#include "engine/engine_deps.h"
#include "engine/housekeeping_rules.h"
#include "engine/pause_policy.h"
#include "engine/playback_buttons.h"
#include "engine/render_device.h"
#include "engine/tray.h"
#include "settings/leftover_cleanup.h"
#include "settings/platform/window_record.h"

namespace orvel {

namespace {

constexpr int kIconResource = 101;

WNDCLASSW window_class(HINSTANCE module, HICON icon, WNDPROC procedure, const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = module;
  wc.hIcon = icon;
  wc.lpszClassName = name;
  return wc;
}

}  // namespace

EngineApp::EngineApp() {
  // Every run picks its own preset gradient for Dynamic.
  std::random_device seed;
  std::mt19937 generator(seed());
  // Uniform over 0..4 inclusive.
  sessionPalette = std::uniform_int_distribution<std::uint32_t>(0, 4)(generator);
}

EngineApp::~EngineApp() {
  // Its WM_DESTROY runs the shut-down steps while every field is still alive, the
  // window's handle included (the tray icon is removed by it); WM_NCDESTROY lets go.
  if (::IsWindow(controlWindow.get())) ::DestroyWindow(controlWindow.get());
  (void)controlWindow.release();
  nowPlaying.playback.title.reset();
  nowPlaying.track.reset();
  backgroundManager.reset();
  device.reset();
  webTrack.reset();
  // The media worker (joining its threads) and then the data folder go with the members.
}

std::uint32_t palette_index(const EngineApp& app) {
  // For example, Dynamic 1 with sessionPalette 3 gives 3 whatever Gradient says; any other Dynamic
  // value gives Gradient.
  return app.settings.look.Dynamic == 1 ? app.sessionPalette : app.settings.look.Gradient;
}

EngineApp* bound_engine_app(HWND window, UINT message, LPARAM lParam) noexcept {
  return win::window_record<EngineApp>(window, message, lParam);
}

bool register_engine_window_classes(HINSTANCE module, HICON icon) {
  const WNDCLASSW control = window_class(module, icon, control_window_proc, kControlWindowClass);
  const WNDCLASSW surface = window_class(module, icon, surface_window_proc, kSurfaceWindowClass);
  WNDCLASSW button = window_class(module, icon, playback_button_proc, kPlaybackButtonClass);
  // Only the button class gets a hand cursor and a black background; the other two classes have
  // neither.
  button.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
  button.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  // When the control class fails, the surface class is not attempted.
  if (!::RegisterClassW(&control) || !::RegisterClassW(&surface)) return false;
  (void)::RegisterClassW(&button);  // the buttons are optional
  return true;
}

void register_status_messages(EngineApp& app) {
  // The shell broadcasts this message after a restart; the control window adds the tray icon again
  // when it arrives.
  app.taskbarCreatedMessage = ::RegisterWindowMessageW(L"TaskbarCreated");
  app.sessionPaletteMessage = ::RegisterWindowMessageW(kSessionPaletteMessage);
  app.backgroundStatusMessage = ::RegisterWindowMessageW(kBackgroundStatusMessage);
  app.statsMessage = ::RegisterWindowMessageW(kStatsMessage);
  app.displayPixelsMessage = ::RegisterWindowMessageW(kDisplayPixelsMessage);
  app.musicStatusMessage = ::RegisterWindowMessageW(kMusicStatusMessage);
}

bool EngineApp::init(HINSTANCE module) {
  instance = module;
  reloadMessage = ::RegisterWindowMessageW(kReloadSettingsMessage);
  // Only the reload message is required; the status messages may register as 0 and then never
  // match.
  if (reloadMessage == 0) return false;
  dataFolder = data_folder_path();
  if (dataFolder.empty()) return false;
  // Runs before the settings are loaded.
  remove_leftover_temporaries(dataFolder);
  // A first run without settings.ini runs on the defaults; a file that does not load stops.
  auto loaded = load_settings(dataFolder, true);
  if (!loaded) return false;
  settings = *loaded;
  // Created before rerun_background_pass below, which calls the manager without a null check.
  backgroundManager = std::make_unique<BackgroundManager>(dataFolder, system_background_platform());
  register_status_messages(*this);

  trayIcon = ::LoadIconW(module, MAKEINTRESOURCEW(kIconResource));
  if (!trayIcon) trayIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
  if (!register_engine_window_classes(module, trayIcon)) return false;
  // Passing this as the creation parameter binds the record at WM_NCCREATE. The window is a
  // zero-size tool-window popup and is never shown.
  controlWindow.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kControlWindowClass, L"Orvel Wallpaper", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, module, this));
  if (!controlWindow) return false;

  foregroundHook.reset(::SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                         on_foreground_changed, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
  update_tray_icon(*this, NIM_ADD);
  powerNotification.reset(
      ::RegisterPowerSettingNotification(controlWindow.get(), &kSessionDisplayStatus, DEVICE_NOTIFY_WINDOW_HANDLE));
  ::SetTimer(controlWindow.get(), kHousekeepingTimerId, kHousekeepingPeriodMs, nullptr);
  // The startup entry is written only when both Enabled and StartWithWindows are 1, and removed
  // otherwise. runValueOk records whether that write worked, and the BackgroundStatus reply
  // reports it.
  runValueOk = set_run_at_startup(settings.system.Enabled == 1 && settings.system.StartWithWindows == 1) ? 1 : 0;
  // The pass is requested even when the engine is disabled, with Enabled passed along.
  rerun_background_pass(*this);
  // Reads the monitor data even if the engine stays detached, so the DisplayPixels and Stats
  // replies have current values.
  place_surface(*this);
  if (settings.system.Enabled == 1) attach_to_desktop(*this);
  // Decided last, once the attachment state is known.
  update_pause_state(*this);
  return true;
}

}  // namespace orvel
