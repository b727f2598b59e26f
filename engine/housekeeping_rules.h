// The housekeeping timer's decisions: when each of its steps is due, the update-check
// throttle shared with the updater, and what a reloaded settings file changes.
#pragma once

#include <cstdint>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::uint32_t kHousekeepingPeriodMs = 750;
inline constexpr std::uint64_t kUpdateEvaluationMs = 60000;
// FILETIME units of 100 ns.
inline constexpr std::uint64_t kUpdateAttemptGap = 9000000000ull;  // 15 minutes
inline constexpr std::uint64_t kUpdateCheckGap = 864000000000ull;  // 24 hours
inline constexpr std::uint64_t kWebSenderSilenceMs = 1501;
inline constexpr std::uint64_t kReloadIntervalMs = 750;
inline constexpr std::uint64_t kAttachIntervalMs = 3000;
inline constexpr std::uint64_t kPassRetryMs = 3000;
// A trigger's first pass and three retries.
inline constexpr std::uint32_t kMaxPassAttempts = 4;

// Milliseconds from since to now; 0 when since is later (a tick taken after now).
[[nodiscard]] std::uint64_t elapsed_ms(std::uint64_t now, std::uint64_t since);

// The throttle on scheduled checks, over FILETIME stamps (0 = missing): no attempt in the
// last 15 minutes (an attempt stamp in the future does not block), and no conclusive
// check in the last 24 hours (a check stamp in the future does not block either).
[[nodiscard]] bool update_check_due(std::uint64_t now, std::uint64_t lastAttempt, std::uint64_t lastCheck);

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
