// The update time stamps in the registry: written as REG_QWORD FILETIMEs of now, read
// back by the throttle, and anything else under their names counts as missing.
#include "settings/update_stamps.h"

#include <gtest/gtest.h>

#include "settings/platform/owned.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

// FILETIME counts 100-nanosecond ticks: 60 seconds × 10,000,000 ticks = 600,000,000.
constexpr std::uint64_t kMinute = 600000000ull;  // FILETIME units

// Writes a raw 8-byte value straight into the registry, bypassing record_update_time, so a test
// can plant an old stamp or one of the wrong type. An ASSERT failure here returns only from this
// helper, not from the calling test.
void store(const wchar_t* name, DWORD type, std::uint64_t value) {
  win::UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
}

TEST(UpdateStamps, RecordedStampsHoldTheNextCheckBack) {
  const test::PrivateCurrentUser user;
  EXPECT_TRUE(is_update_check_due()) << "no stamps at all";
  EXPECT_EQ(read_update_stamp(kLastUpdateAttemptValue), 0u);

  // The recorded stamp must fall between clock readings taken before and after recording, which
  // shows it holds the current time.
  const std::uint64_t before = system_time_now();
  ASSERT_TRUE(record_update_time(kLastUpdateAttemptValue));
  const std::uint64_t stamp = read_update_stamp(kLastUpdateAttemptValue);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, system_time_now());
  EXPECT_FALSE(is_update_check_due()) << "an attempt just now";

  // 16 minutes back is past the 15-minute gap after an attempt, so with no check stamp a check is
  // due again.
  store(kLastUpdateAttemptValue, REG_QWORD, before - 16 * kMinute);
  EXPECT_TRUE(is_update_check_due()) << "an attempt 16 minutes ago and no check";
  ASSERT_TRUE(record_update_time(kLastUpdateCheckValue));
  // The attempt is moved back to 16 minutes again so that only the fresh check stamp can be what
  // holds the next check back.
  store(kLastUpdateAttemptValue, REG_QWORD, before - 16 * kMinute);
  EXPECT_FALSE(is_update_check_due()) << "a conclusive check just now";
}

TEST(UpdateStamps, AStampOfAnotherTypeCountsAsMissing) {
  const test::PrivateCurrentUser user;
  // The same 8 bytes a REG_QWORD would hold, but typed REG_BINARY: the reader must return 0 and
  // the throttle must treat the stamp as absent.
  store(kLastUpdateAttemptValue, REG_BINARY, system_time_now());
  EXPECT_EQ(read_update_stamp(kLastUpdateAttemptValue), 0u);
  EXPECT_TRUE(is_update_check_due());
}

}  // namespace
}  // namespace orvel
