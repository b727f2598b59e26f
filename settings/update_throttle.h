// The throttle on scheduled update checks, shared by the engine (before it starts the
// updater) and the updater's background runs. Stamps and times are FILETIME values
// (100 ns since 1601, UTC); a stamp of 0 is a missing one.
#pragma once

#include <cstdint>

namespace orvel {

inline constexpr std::uint64_t kUpdateAttemptGap = 9000000000ull;  // 15 minutes
inline constexpr std::uint64_t kUpdateCheckGap = 864000000000ull;  // 24 hours

// No attempt in the last 15 minutes (an attempt stamp in the future does not block),
// and no conclusive check in the last 24 hours (a check stamp in the future, after the
// clock was set back, makes the check due).
[[nodiscard]] bool update_check_due(std::uint64_t now, std::uint64_t lastAttempt, std::uint64_t lastCheck);

}  // namespace orvel
