// The check throttle the engine and the updater share, at its boundaries and with
// stamps in the future.
#include "settings/update_throttle.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// FILETIME units.
constexpr std::uint64_t kMinute = 600000000ull;
// Hours and the week in the cases are built from minutes, so every limit is an exact count of
// ticks.
constexpr std::uint64_t kHour = 60 * kMinute;
constexpr std::uint64_t kNow = 133500000000000000ull;  // a day in 2024

// A check is due once at least 15 minutes have passed since the attempt and, when a check stamp
// exists, at least 24 hours since it. A stamp of 0 counts as absent, and a stamp later than now
// does not hold a check back.
TEST(UpdateThrottle, FifteenMinutesSinceTheAttemptAndADaySinceTheCheck) {
  const struct {
    const char* what;
    std::uint64_t attempt;
    std::uint64_t check;
    bool due;
  } cases[] = {
      {"no stamps at all", 0, 0, true},
      {"attempt 14 minutes old", kNow - 14 * kMinute, 0, false},
      {"attempt just under 15 minutes old", kNow - 15 * kMinute + 1, 0, false},
      {"attempt exactly 15 minutes old, no check", kNow - 15 * kMinute, 0, true},
      {"attempt 15 minutes old, check in the future", kNow - 15 * kMinute, kNow + 1, true},
      {"attempt 15 minutes old, check exactly 24 hours old", kNow - 15 * kMinute, kNow - 24 * kHour, true},
      {"attempt 15 minutes old, check just under 24 hours old", kNow - 15 * kMinute, kNow - 24 * kHour + 1, false},
      {"attempt 16 minutes old, check 23 hours old", kNow - 16 * kMinute, kNow - 23 * kHour, false},
      {"attempt in the future (clock set back), no check", kNow + kHour, 0, true},
      {"attempt in the future, check 1 hour old", kNow + kHour, kNow - kHour, false},
      {"attempt 14 minutes old, check a week old", kNow - 14 * kMinute, kNow - 168 * kHour, false},
  };
  // Every row uses the same now, so only each stamp's distance from it decides the result; the
  // one-tick rows show that both limits are inclusive.
  for (const auto& c : cases) EXPECT_EQ(update_check_due(kNow, c.attempt, c.check), c.due) << c.what;
}

}  // namespace
}  // namespace orvel
