/*
 * Keeps one nearly transparent popup per playback command over the spot where the media widget
 * draws that button, so a click on the desktop reaches the engine. update_playback_buttons lays
 * the widget out at the render size, maps each button's rectangle into the surface window's screen
 * area, and shows the buttons whose command is available and that lie on the primary monitor,
 * hiding the rest. The windows live in app.buttonWindows, indexed by command. They are made on
 * first need, and their slot is cleared when they are destroyed. The window procedure checks the
 * same conditions again on every hit test and click, so an out-of-date button stays click-through.
 */
#include "engine/playback_buttons.h"

#include <optional>

#include "engine/control_replies.h"
#include "engine/desktop_layer.h"
#include "engine/engine_app.h"
#include "engine/media_controls.h"
#include "engine/window_system_win.h"

namespace orvel {

namespace {

// WS_EX_NOACTIVATE works with the MA_NOACTIVATE reply to keep clicks from activating the button,
// and WS_EX_LAYERED is needed for the alpha that make_button sets.
constexpr DWORD kButtonExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW;
// Practically invisible, yet hit-tested.
constexpr BYTE kButtonOpacity = 1;
// Indexed by command number, like app.buttonWindows.
constexpr const wchar_t* kButtonTitles[kPlaybackCommandCount] = {L"Previous track", L"Play or pause", L"Next track"};

// Made hidden and zero-sized, owned by the control window, with the EngineApp as creation
// parameter for playback_button_proc to bind; show_button places and shows it.
HWND make_button(EngineApp& app, std::uint32_t command) {
  HWND button = ::CreateWindowExW(kButtonExStyle, kPlaybackButtonClass, kButtonTitles[command], WS_POPUP, 0, 0, 0, 0,
                                  app.controlWindow.get(), nullptr, app.instance, &app);
  if (!button) return nullptr;
  // A button whose alpha cannot be set is destroyed instead of kept. At this point its slot is
  // still empty, so WM_NCDESTROY finds no slot to clear.
  if (!::SetLayeredWindowAttributes(button, 0, kButtonOpacity, LWA_ALPHA)) {
    ::DestroyWindow(button);
    return nullptr;
  }
  return button;
}

void show_button(EngineApp& app, std::uint32_t command, const ScreenRect& target) {
  // A reference into the array, so a newly made window is stored in its slot.
  HWND& button = app.buttonWindows[command];
  if (!button) button = make_button(app, command);
  if (!button) return;
  RECT current{};
  // Skips SetWindowPos when the button is already visible exactly at the target, so repeated
  // updates do not reposition or restack it.
  if (::IsWindowVisible(button) && ::GetWindowRect(button, &current) && screen_rect(current) == target) return;
  ::SetWindowPos(button, HWND_TOPMOST, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void hide_button(HWND button) {
  if (button && ::IsWindowVisible(button)) ::ShowWindow(button, SW_HIDE);
}

std::optional<std::uint32_t> command_of(const EngineApp& app, HWND window) {
  for (std::uint32_t c = 0; c < kPlaybackCommandCount; ++c) {
    if (app.buttonWindows[c] == window) return c;
  }
  return std::nullopt;
}

// The button takes clicks only while the widget offers its command in front of the user.
std::optional<std::uint32_t> live_command(const EngineApp* app, HWND window) {
  // app is null while the procedure has no bound EngineApp.
  if (!app || !media_controls_shown(*app) || !is_desktop_foreground()) return std::nullopt;
  const std::optional<std::uint32_t> command = command_of(*app, window);
  if (!command || !control_available(app->nowPlaying.playback, *command)) return std::nullopt;
  return command;
}

}  // namespace

bool media_controls_shown(const EngineApp& app) {
  // Web audio counts as audible from the last level tick compared with the current tick count.
  const bool webAudible = web_audio_audible(app.webLevelsTick, ::GetTickCount64());
  return controls_shown(app.paused != 0, app.settings.widget, webAudible, app.nowPlaying.track.get(),
                        app.nowPlaying.playback);
}

void update_playback_buttons(EngineApp& app) {
  RECT surface{};
  const std::optional<ScreenRect> monitor = monitor_rect(app.primaryMonitor);
  // Any unmet condition hides all three buttons.
  if (!media_controls_shown(app) || !app.surfaceWindow || !is_desktop_foreground() ||
      !::GetWindowRect(app.surfaceWindow.get(), &surface) || !monitor) {
    hide_playback_buttons(app);
    return;
  }
  // The widget is laid out at the size the render device draws it.
  const PixelSize render = clamp_render_size(app.displayWidth, app.displayHeight, app.settings.system.Efficient == 1);
  MediaWidgetLayout layout;
  layout_media_widget(layout, app.settings.widget, static_cast<float>(render.width), static_cast<float>(render.height),
                      app.nowPlaying.playback, app.settings);
  for (std::uint32_t c = 0; c < kPlaybackCommandCount; ++c) {
    const ScreenRect target = playback_button_rect(layout, c, screen_rect(surface), render);
    // A button that reaches past the primary monitor is hidden, not clipped.
    if (control_available(app.nowPlaying.playback, c) && lies_within(target, *monitor)) {
      show_button(app, c, target);
    } else {
      hide_button(app.buttonWindows[c]);
    }
  }
}

void hide_playback_buttons(EngineApp& app) {
  for (HWND button : app.buttonWindows) hide_button(button);
}

LRESULT CALLBACK playback_button_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  EngineApp* app = bound_engine_app(window, message, lParam);
  switch (message) {
    case WM_MOUSEACTIVATE:
      // A click never takes the foreground from the desktop.
      return MA_NOACTIVATE;
    // Claims the background as erased, so nothing is painted over the layered window.
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // Outside a live command the button answers HTTRANSPARENT instead of taking the mouse.
      return live_command(app, window) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      // Checked again at the click, because the state may change between the hit test and the
      // press.
      if (const auto command = live_command(app, window))
        app->media.request_command(app->nowPlaying.token, *command, app->nowPlaying.playback.playing);
      return 0;
    case WM_NCDESTROY:
      // The windows go with their owner, the control window.
      if (app) {
        // Clearing the slot keeps update_playback_buttons from reusing a destroyed handle.
        if (const auto command = command_of(*app, window)) app->buttonWindows[*command] = nullptr;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace orvel
