/*
 * Answers the messages sent to the engine's control window. Each message first goes to
 * answer_registered, which matches the ids registered at run time and builds their 32-bit replies
 * through the encoders; only unmatched messages reach the switch over fixed window messages. Every
 * handler reads or writes the EngineApp bound at WM_NCCREATE. WM_DESTROY runs the shut-down steps,
 * and WM_NCDESTROY then lets go of the owned handle without destroying it a second time.
 */
#include "engine/control_window.h"

#include <optional>

#include "engine/background_manager.h"
#include "engine/control_replies.h"
#include "engine/desktop_layer.h"
#include "engine/engine_app.h"
#include "engine/housekeeping.h"
#include "engine/pause_policy.h"
#include "engine/playback_buttons.h"
#include "engine/render_device.h"
#include "engine/tray.h"

namespace orvel {

namespace {

// A registration that failed (id 0) never matches.
bool is(UINT registered, UINT message) { return registered != 0 && registered == message; }

// A value means the message was one of the registered ids and holds its reply; nullopt passes the
// message on to the switch.
std::optional<LRESULT> answer_registered(EngineApp& app, UINT message, WPARAM wParam) {
  if (is(app.reloadMessage, message)) {
    // wParam 0 is a second engine's liveness probe: answered, nothing reloaded.
    if (wParam == 1) app.reloadPending = 1;
    // Any wParam gets the reply 1, but only 1 marks a reload as pending.
    return 1;
  }
  if (is(app.sessionPaletteMessage, message)) return encode_session_palette(app.sessionPalette);
  if (is(app.backgroundStatusMessage, message)) {
    // Without a background manager the reply carries the None status.
    const auto pass = app.backgroundManager ? app.backgroundManager->status() : BackgroundPassStatus::None;
    // Attached needs both a render device and a surface window.
    return encode_background_status(static_cast<std::uint32_t>(pass), app.device && app.surfaceWindow,
                                    app.runValueOk != 0, app.paused != 0);
  }
  if (is(app.musicStatusMessage, message)) {
    // Audible while fewer than kWebAudioAudibleMs have passed since webLevelsTick, measured
    // against the current tick.
    const bool webAudible = web_audio_audible(app.webLevelsTick, ::GetTickCount64());
    // With no web track the player kind sent is 0.
    return encode_music_status(webAudible, app.webTrack ? static_cast<std::uint32_t>(app.webTrack->playerKind) : 0u,
                               app.media.status_word());
  }
  if (is(app.displayPixelsMessage, message)) return encode_display_pixels(app.displayWidth, app.displayHeight);
  if (is(app.statsMessage, message)) return encode_stats(app.measuredFps, app.refreshHz);
  if (is(app.taskbarCreatedMessage, message)) {
    // Explorer restarted and lost the icon.
    update_tray_icon(app, NIM_ADD);
    // Runs a housekeeping pass at once instead of waiting for the next timer tick.
    on_housekeeping_timer(app);
    return 0;
  }
  return std::nullopt;
}

void shut_down(EngineApp& app) {
  // Set before the other steps so that run() reports 0 once the loop ends.
  app.quitting = 1;
  app.foregroundHook.reset();
  update_tray_icon(app, NIM_DELETE);
  app.powerNotification.reset();
  app.media.stop();
  // The surface and its device come down after the media worker stops, and the quit message is
  // posted last.
  detach_from_desktop(app);
  ::PostQuitMessage(0);
}

LRESULT on_power_broadcast(EngineApp& app, WPARAM wParam, LPARAM lParam) {
  // lParam is read as a POWERBROADCAST_SETTING only for setting changes; other power events still
  // reach update_pause_state below.
  if (wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    // Data byte 0: 0 off, 1 on, 2 dimmed; a dimmed display keeps animating.
    if (setting->PowerSetting == kSessionDisplayStatus && setting->DataLength >= 4)
      app.displayOff = setting->Data[0] == 0 ? 1 : 0;
  }
  // The pause state is re-evaluated on every power broadcast, whether or not displayOff changed.
  update_pause_state(app);
  return TRUE;
}

void on_display_change(EngineApp& app) {
  // Clearing the cached monitor makes place_surface re-read the refresh rate and pixel size even
  // when the primary monitor's handle is unchanged.
  app.primaryMonitor = nullptr;
  place_surface(app);
  if (app.settings.system.Enabled == 1 && app.backgroundManager) {
    // A display change restarts the count of pass attempts, and the pass runs only while the
    // engine is enabled.
    app.passAttempts = 0;
    rerun_background_pass(app);
  }
}

// The web-audio receiver: 1 when the packet of a WM_COPYDATA from sender is accepted.
LRESULT on_web_audio_copydata(EngineApp& app, HWND sender, const COPYDATASTRUCT* data) {
  // A message without data is rejected with 0.
  if (!data) return 0;
  return receive_web_audio(app, sender, data->dwData, data->lpData, data->cbData, ::GetTickCount64(),
                           system_web_sender_queries())
             ? 1
             : 0;
}

void on_tray_callback(EngineApp& app, LPARAM lParam) {
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONUP:
      open_studio(app);
      break;
    case WM_RBUTTONUP:
      show_tray_menu(app);
      break;
    default:
      break;
  }
}

}  // namespace

LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Null for messages before binding, which go straight to DefWindowProcW.
  EngineApp* app = bound_engine_app(window, message, lParam);
  if (message == WM_NCCREATE || !app) return ::DefWindowProcW(window, message, wParam, lParam);
  if (const auto reply = answer_registered(*app, message, wParam)) return *reply;

  switch (message) {
    case WM_DESTROY:
      shut_down(*app);
      return 0;
    case WM_NCDESTROY:
      // Releasing rather than resetting stops the owning handle from destroying a window that is
      // already going, and only when it still holds this window.
      if (app->controlWindow.get() == window) (void)app->controlWindow.release();
      break;
    case WM_COPYDATA:
      // WM_COPYDATA's wParam is the sending window.
      return on_web_audio_copydata(*app, reinterpret_cast<HWND>(wParam),
                                   reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DISPLAYCHANGE:
      on_display_change(*app);
      return 0;
    case WM_TIMER:
      // Other timer ids are swallowed with 0.
      if (wParam == kHousekeepingTimerId) on_housekeeping_timer(*app);
      return 0;
    case WM_POWERBROADCAST:
      return on_power_broadcast(*app, wParam, lParam);
    case kTrayCallbackMessage:
      on_tray_callback(*app, lParam);
      return 0;
    case kForegroundChangedMessage:
      update_playback_buttons(*app);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The manager must exist: init creates it before its first call, and on_display_change checks for
// it. Each request counts as an attempt and stamps its time.
void rerun_background_pass(EngineApp& app) {
  app.surfacePlacedAfterPass = 0;
  app.passAttempts += 1;
  app.lastPassTick = ::GetTickCount64();
  app.backgroundManager->request_pass(app.settings.system.Enabled, app.settings, palette_index(app));
}

}  // namespace orvel
