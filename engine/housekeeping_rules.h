// The housekeeping timer's decisions: when each of its steps is due and what a reloaded
// settings file changes. The update-check throttle is the settings library's, shared
// with the updater.
#pragma once

#include <cstdint>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::uint32_t kHousekeepingPeriodMs = 750;
inline constexpr std::uint64_t kUpdateEvaluationMs = 60000;
inline constexpr std::uint64_t kWebSenderSilenceMs = 1501;
inline constexpr std::uint64_t kReloadIntervalMs = 750;
inline constexpr std::uint64_t kAttachIntervalMs = 3000;
inline constexpr std::uint64_t kPassRetryMs = 3000;
// A trigger's first pass and three retries.
inline constexpr std::uint32_t kMaxPassAttempts = 4;

// Milliseconds from since to now; 0 when since is later (a tick taken after now).
[[nodiscard]] std::uint64_t elapsed_ms(std::uint64_t now, std::uint64_t since);

[[nodiscard]] bool web_sender_silent(std::uint64_t now, std::uint64_t webPacketTick);
[[nodiscard]] bool reload_due(bool pending, std::uint64_t now, std::uint64_t lastReloadTick);
// attached: the surface window and the device both exist.
[[nodiscard]] bool reattach_due(const WallpaperSettings& settings, bool displayOff, bool attached, std::uint64_t now,
                                std::uint64_t lastAttachTick);
[[nodiscard]] bool background_retry_due(bool lastPassFailed, std::uint32_t passAttempts, std::uint64_t now,
                                        std::uint64_t lastPassTick);

// What a reloaded settings file that differs from the settings in force sets off.
struct ReloadEffects {
  bool changed = false;        // false: nothing else applies, the request is just consumed
  bool writeRunValue = false;  // write (or remove) the Run value for runAtStartup
  bool runAtStartup = false;
  bool detach = false;   // Enabled turned off
  bool attach = false;   // Enabled turned on
  bool newPass = false;  // a fresh background pass with a fresh retry budget
  bool restartFrameRate = false;
};

[[nodiscard]] ReloadEffects reload_effects(const WallpaperSettings& old, const WallpaperSettings& fresh,
                                           bool runValueOk, bool lastPassFailed);

}  // namespace orvel
