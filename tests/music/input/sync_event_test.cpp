/*
 * Checks the SyncEvent wait helpers on their own: auto- and manual-reset behaviour, the order in
 * which wait_for_any reports signalled events, failure on an invalid event or an empty list, and
 * waits ended by another thread or by the timeout. A zero-millisecond wait serves as a
 * non-blocking probe everywhere except the last two tests.
 */
#include "music/sync_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace orvel {
namespace {

TEST(SyncEvent, StartsUnsignalledAndAnAutoResetEventWakesOneWait) {
  const SyncEvent event(EventReset::Auto);
  ASSERT_TRUE(event.valid());
  EXPECT_EQ(wait_for(event, 0), kWaitTimeout);
  event.set();
  EXPECT_EQ(wait_for(event, 0), 0);
  EXPECT_EQ(wait_for(event, 0), kWaitTimeout) << "the first wait consumed it";
}

TEST(SyncEvent, AManualResetEventStaysSetUntilReset) {
  const SyncEvent event(EventReset::Manual);
  event.set();
  EXPECT_EQ(wait_for(event, 0), 0);
  EXPECT_EQ(wait_for(event, 0), 0);
  event.reset();
  EXPECT_EQ(wait_for(event, 0), kWaitTimeout);
}

TEST(SyncEvent, WaitForAnyNamesTheFirstSignalledEventInListOrder) {
  const SyncEvent stop(EventReset::Manual);
  const SyncEvent work(EventReset::Auto);
  work.set();
  // Only work is set, so its list index 1 comes back; once both are set, the earlier index 0 wins.
  EXPECT_EQ(wait_for_any({&stop, &work}, 0), 1);
  stop.set();
  work.set();
  EXPECT_EQ(wait_for_any({&stop, &work}, 0), 0);
  // Because stop was reported first, the auto-reset work event was not consumed and still ends a
  // lone wait at once.
  EXPECT_EQ(wait_for_any({&work}, 0), 0) << "the auto-reset event was left alone";
}

TEST(SyncEvent, AnInvalidEventOrAnEmptyListFailsTheWait) {
  SyncEvent moved(EventReset::Auto);
  const SyncEvent kept(std::move(moved));
  EXPECT_TRUE(kept.valid());
  EXPECT_FALSE(moved.valid());  // NOLINT(bugprone-use-after-move): what a move leaves is the point here
  // One moved-from event fails the whole wait, even with a valid event ahead of it in the list.
  EXPECT_EQ(wait_for_any({&kept, &moved}, 0), kWaitFailed);
  EXPECT_EQ(wait_for_any({}, 0), kWaitFailed);
}

TEST(SyncEvent, ASetFromAnotherThreadEndsAWait) {
  const SyncEvent event(EventReset::Auto);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    event.set();
  });
  EXPECT_EQ(wait_for(event, 10000), 0);
  setter.join();
}

TEST(SyncEvent, AWaitEndsAfterItsTimeout) {
  const SyncEvent event(EventReset::Auto);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_for(event, 30), kWaitTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

}  // namespace
}  // namespace orvel
