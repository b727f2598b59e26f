#include "engine/housekeeping.h"

#include <optional>

#include "engine/background_manager.h"
#include "engine/control_window.h"
#include "engine/desktop_layer.h"
#include "engine/engine_app.h"
#include "engine/housekeeping_rules.h"
#include "engine/pause_policy.h"
#include "engine/playback_buttons.h"
#include "engine/render_device.h"
#include "settings/update_stamps.h"

namespace orvel {

namespace {

BackgroundPassStatus pass_status(const EngineApp& app) {
  return app.backgroundManager ? app.backgroundManager->status() : BackgroundPassStatus::None;
}

// The updater stamps its attempts and conclusive checks; a missing updater is tried
// again at the next evaluation.
void schedule_update_check(EngineApp& app, std::uint64_t now) {
  if (now < app.nextUpdateCheckTick) return;
  app.nextUpdateCheckTick = now + kUpdateEvaluationMs;
  if (app.settings.system.CheckForUpdates != 1) return;
  if (!is_update_check_due()) return;
  (void)launch_sibling(app.controlWindow.get(), L"OrvelUpdate.exe", L"--background");
}

// A file that cannot be read or parsed leaves the settings in force; the request is
// consumed either way.
void reload_settings(EngineApp& app, std::uint64_t now) {
  app.reloadPending = 0;
  app.lastReloadTick = now;
  const std::optional<WallpaperSettings> fresh = load_settings(app.dataFolder, false);
  if (!fresh) return;
  const ReloadEffects effects =
      reload_effects(app.settings, *fresh, app.runValueOk != 0, pass_status(app) == BackgroundPassStatus::Failed);
  if (!effects.changed) return;
  app.settings = *fresh;
  if (effects.writeRunValue) app.runValueOk = set_run_at_startup(effects.runAtStartup) ? 1 : 0;
  if (effects.detach) detach_from_desktop(app);
  if (effects.attach) attach_to_desktop(app);
  if (effects.newPass && app.backgroundManager) {
    // A fresh retry budget: this pass counts as attempt 1.
    app.passAttempts = 0;
    rerun_background_pass(app);
  }
  if (effects.restartFrameRate) {
    app.fpsFrames = 0;
    app.measuredFps = 0;
  }
  app.redraw = 1;
  update_pause_state(app);
}

}  // namespace

void on_housekeeping_timer(EngineApp& app) {
  if (app.quitting) return;
  const std::uint64_t now = ::GetTickCount64();
  schedule_update_check(app, now);
  if (app.webSenderWindow && web_sender_silent(now, app.webPacketTick)) forget_web_sender(app);
  if (reload_due(app.reloadPending != 0, now, app.lastReloadTick)) reload_settings(app, now);

  const bool attached = ::IsWindow(app.surfaceWindow.get()) && app.device;
  if (reattach_due(app.settings, app.displayOff != 0, attached, now, app.lastAttachTick)) attach_to_desktop(app);

  // A surface that is still covered keeps answering DXGI_STATUS_OCCLUDED.
  if (app.occluded && app.device && app.device->present_test() == S_OK) {
    app.occluded = 0;
    app.redraw = 1;
  }
  // Setting the still background may have made the shell rearrange its layer.
  if (!app.surfacePlacedAfterPass && app.device && pass_status(app) == BackgroundPassStatus::Set) {
    place_surface(app);
    app.surfacePlacedAfterPass = 1;
  }
  if (background_retry_due(pass_status(app) == BackgroundPassStatus::Failed, app.passAttempts, ::GetTickCount64(),
                           app.lastPassTick))
    rerun_background_pass(app);

  update_pause_state(app);
  update_playback_buttons(app);
}

}  // namespace orvel
