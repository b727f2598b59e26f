/*
 * Builds the tray menu afresh from tray_menu_items each time it is shown, runs it modally at the
 * cursor, and carries out the returned command. Also adds and removes the notification icon and
 * starts the studio. The foreground hook only posts a message to the control window.
 */
#include "engine/tray.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "engine/control_window.h"
#include "engine/engine_app.h"
#include "engine/media_controls.h"
#include "engine/pause_policy.h"
#include "engine/playback_buttons.h"
#include "settings/platform/owned.h"

namespace orvel {

namespace {

// NIM_ADD and NIM_DELETE must use the same window and id to address the same icon.
constexpr UINT kTrayIconId = 1;
constexpr wchar_t kTrayTip[] = L"Orvel Wallpaper";

win::UniqueMenu build_menu(const EngineApp& app) {
  win::UniqueMenu menu(::CreatePopupMenu());
  if (!menu) return menu;
  for (const TrayMenuItem& item :
       tray_menu_items(media_controls_shown(app), app.nowPlaying.playback, app.userPaused != 0)) {
    // Items without text become separators; an item's command id is its TrayCommand value, which
    // show_tray_menu casts back.
    if (!item.text) {
      ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    ::AppendMenuW(menu.get(), MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED),
                  static_cast<UINT_PTR>(item.command), item.text);
  }
  return menu;
}

void run_tray_command(EngineApp& app, TrayCommand command) {
  switch (command) {
    case TrayCommand::OpenSettings:
      open_studio(app);
      return;
    case TrayCommand::PauseAnimation:
      // Toggles between 0 and 1, then the pause state is worked out again.
      app.userPaused = app.userPaused ? 0 : 1;
      update_pause_state(app);
      return;
    case TrayCommand::Exit:
      // Its WM_DESTROY shuts the engine down.
      ::DestroyWindow(app.controlWindow.get());
      return;
    case TrayCommand::Previous:
    case TrayCommand::PlayPause:
    case TrayCommand::Next:
      // The worker itself drops a command whose control or token went stale meanwhile.
      if (media_controls_shown(app))
        app.media.request_command(app.nowPlaying.token, *playback_command_of(command), app.nowPlaying.playback.playing);
      return;
    case TrayCommand::Dismissed:
      return;
  }
}

}  // namespace

void update_tray_icon(EngineApp& app, DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = app.controlWindow.get();
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallbackMessage;
  data.hIcon = app.trayIcon;
  static_assert(std::size(kTrayTip) <= std::extent_v<decltype(NOTIFYICONDATAW::szTip)>);
  // Copies the terminator too; the static_assert guarantees it fits.
  std::copy(std::begin(kTrayTip), std::end(kTrayTip), data.szTip);
  (void)::Shell_NotifyIconW(action, &data);
}

void show_tray_menu(EngineApp& app) {
  win::UniqueMenu menu = build_menu(app);
  if (!menu) return;
  const HWND control = app.controlWindow.get();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The menu closes when the user clicks elsewhere only while the window is in front.
  ::SetForegroundWindow(control);
  const auto chosen = static_cast<UINT>(::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                         cursor.x, cursor.y, 0, control, nullptr));
  ::PostMessageW(control, WM_NULL, 0, 0);
  // The menu is destroyed before the command runs.
  menu.reset();
  // The menu's own loop dispatches messages; one of them may have ended the engine.
  if (app.quitting) return;
  run_tray_command(app, static_cast<TrayCommand>(chosen));
}

void open_studio(EngineApp& app) {
  // When the studio cannot be launched, the user gets a message box instead.
  if (launch_sibling(app.controlWindow.get(), L"OrvelSettings.exe", nullptr)) return;
  ::MessageBoxW(app.controlWindow.get(), L"Keep OrvelSettings.exe beside OrvelWallpaper.exe.", L"Orvel Wallpaper",
                MB_ICONINFORMATION);
}

void CALLBACK on_foreground_changed(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) noexcept {
  // No control window means nothing is posted.
  if (const HWND control = ::FindWindowW(kControlWindowClass, nullptr))
    ::PostMessageW(control, kForegroundChangedMessage, 0, 0);
}

}  // namespace orvel
