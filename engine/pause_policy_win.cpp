/*
 * Recomputes the engine's pause state from power, fullscreen cover, display, device, surface and
 * occlusion inputs. It then asks decide_media whether the media worker must restart with different
 * flags. The media decision and its restart run on every call. The paused flag, button hiding,
 * frame-rate reset and redraw request follow only when the paused state flips.
 */
#include "engine/pause_policy.h"

#include "engine/desktop_layout.h"
#include "engine/engine_app.h"
#include "engine/pause_rules.h"
#include "engine/playback_buttons.h"
#include "engine/window_system_win.h"
#include "settings/platform/sdk_extras.h"

namespace orvel {

namespace {

PowerStatus read_power_status() {
  SYSTEM_POWER_STATUS status{};
  // A failed power query yields a default-constructed status.
  if (!::GetSystemPowerStatus(&status)) return {};
  return {true, status.ACLineStatus, power_status_system_flag(status)};
}

bool primary_monitor_covered(const EngineApp& app) {
  const SystemSettings& system = app.settings.system;
  const bool ruleOn = system.Enabled == 1 && system.PauseFullscreen == 1;
  // With the rule off, no monitor rectangle is looked up and nullopt is passed.
  return foreground_covers_monitor(system_window_ops(), ruleOn,
                                   ruleOn && app.primaryMonitor ? monitor_rect(app.primaryMonitor) : std::nullopt);
}

void apply_media_decision(EngineApp& app, const MediaDecision& decision) {
  // Without a restart the worker and its flags are left exactly as they are.
  if (!decision.restart) return;
  // The worker is stopped before the flags change, so it is started again only with the new flags.
  app.media.stop();
  app.mediaRunning = decision.wanted.running ? 1 : 0;
  app.mediaShowWidget = decision.wanted.showWidget ? 1 : 0;
  app.mediaShowTitle = decision.wanted.showTitle ? 1 : 0;
  if (decision.wanted.running) app.media.start(app.mediaShowWidget, app.mediaShowTitle);
  if (decision.clearNowPlaying) {
    app.nowPlaying = NowPlaying{};
    app.redraw = 1;
  }
}

}  // namespace

void update_pause_state(EngineApp& app) {
  const bool battery = battery_pauses(read_power_status(), app.settings.system.SaveOnBattery);
  app.covered = primary_monitor_covered(app) ? 1 : 0;
  const bool paused = should_pause({battery, app.userPaused != 0, app.covered != 0, app.displayOff != 0,
                                    app.device != nullptr, static_cast<bool>(app.surfaceWindow), app.occluded != 0});

  const MediaRun current{app.mediaRunning != 0, app.mediaShowWidget != 0, app.mediaShowTitle != 0};
  // Consent is read through the lambda only if decide_media calls it.
  const MediaDecision media = decide_media(paused, app.settings, current, [] { return has_music_consent(); });
  // A browser host must greet again once music is back on.
  if (!media.wanted.running) forget_web_sender(app);
  apply_media_decision(app, media);

  // An unchanged paused state ends here, after the media decision has already been applied.
  if (paused == (app.paused != 0)) return;
  app.paused = paused ? 1 : 0;
  if (paused) {
    hide_playback_buttons(app);
    app.fpsFrames = 0;
    app.measuredFps = 0;
  }
  // The frame stamp is cleared on both transitions, so the next frame_seconds does not measure
  // across the pause.
  app.lastFrameNs = 0;
  app.redraw = 1;
}

}  // namespace orvel
