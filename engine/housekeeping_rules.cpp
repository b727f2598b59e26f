/*
 * Turns tick counts and settings into the housekeeping timer's yes-or-no decisions. For a reloaded
 * settings file, it works out which effects the timer must apply. Every interval test goes through
 * elapsed_ms. A tick stamped later than now therefore reads as no time passed instead of wrapping
 * to a huge unsigned difference.
 */
#include "engine/housekeeping_rules.h"

namespace orvel {

std::uint64_t elapsed_ms(std::uint64_t now, std::uint64_t since) { return now > since ? now - since : 0; }

bool web_sender_silent(std::uint64_t now, std::uint64_t webPacketTick) {
  return elapsed_ms(now, webPacketTick) >= kWebSenderSilenceMs;
}

bool reload_due(bool pending, std::uint64_t now, std::uint64_t lastReloadTick) {
  return pending && elapsed_ms(now, lastReloadTick) >= kReloadIntervalMs;
}

bool reattach_due(const WallpaperSettings& settings, bool displayOff, bool attached, std::uint64_t now,
                  std::uint64_t lastAttachTick) {
  return settings.system.Enabled == 1 && !displayOff && !attached &&
         elapsed_ms(now, lastAttachTick) >= kAttachIntervalMs;
}

bool background_retry_due(bool lastPassFailed, std::uint32_t passAttempts, std::uint64_t now,
                          std::uint64_t lastPassTick) {
  // Retries stop once four passes have been tried; only a reload that asks for a new pass resets
  // the count.
  return lastPassFailed && passAttempts < kMaxPassAttempts && elapsed_ms(now, lastPassTick) >= kPassRetryMs;
}

ReloadEffects reload_effects(const WallpaperSettings& old, const WallpaperSettings& fresh, bool runValueOk,
                             bool lastPassFailed) {
  ReloadEffects e;
  const bool visualSame = visual_settings_equal(fresh, old);
  e.changed = !visualSame || !system_settings_equal(fresh, old) || !widget_settings_equal(fresh, old);
  // Identical visual, system and widget settings yield all-false effects.
  if (!e.changed) return e;
  const SystemSettings& was = old.system;
  const SystemSettings& now = fresh.system;
  const bool enabledChanged = was.Enabled != now.Enabled;
  // The Run value is also rewritten when the last write failed, so every changed reload retries
  // it.
  e.writeRunValue = enabledChanged || was.StartWithWindows != now.StartWithWindows || !runValueOk;
  e.runAtStartup = now.Enabled == 1 && now.StartWithWindows == 1;
  e.detach = enabledChanged && now.Enabled != 1;
  e.attach = enabledChanged && now.Enabled == 1;
  // A failed last pass is rerun on any change, even one that leaves the visuals alone.
  e.newPass = !visualSame || enabledChanged || lastPassFailed;
  e.restartFrameRate = was.Efficient != now.Efficient;
  return e;
}

}  // namespace orvel
