// The housekeeping timer's schedule: the intervals of its steps, the background retry
// budget and the effects of a reloaded settings file.
#include "engine/housekeeping_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

TEST(HousekeepingIntervals, StepsWaitTheirMinimumTime) {
  // The web sender counts as silent only after more than 1500 ms. A pending reload is due at 750
  // ms or later, and a reattach at 3000 ms or later.
  const std::uint64_t t = 1000000;
  EXPECT_FALSE(web_sender_silent(t + 1500, t)) << "a packet every 1.5 s keeps the sender";
  EXPECT_TRUE(web_sender_silent(t + 1501, t));

  EXPECT_FALSE(reload_due(false, t + 5000, t));
  EXPECT_FALSE(reload_due(true, t + 749, t));
  EXPECT_TRUE(reload_due(true, t + 750, t));

  // With default settings, reattach is due only while detached, with the display on and the engine
  // enabled.
  WallpaperSettings s;
  EXPECT_FALSE(reattach_due(s, false, false, t + 2999, t));
  EXPECT_TRUE(reattach_due(s, false, false, t + 3000, t));
  EXPECT_FALSE(reattach_due(s, false, true, t + 3000, t)) << "attached";
  EXPECT_FALSE(reattach_due(s, true, false, t + 3000, t)) << "display off";
  s.system.Enabled = 0;
  EXPECT_FALSE(reattach_due(s, false, false, t + 3000, t)) << "disabled";
}

TEST(HousekeepingIntervals, AnAttemptStartedAfterTheTicksClockIsNotLongAgo) {
  // A reload's attach within the same tick stamps a later tick than the tick's own.
  const std::uint64_t t = 1000000;
  // A last time later than now gives 0 elapsed instead of a wrapped unsigned difference, so none
  // of the three steps fires.
  EXPECT_EQ(elapsed_ms(t, t + 5), 0u);
  EXPECT_FALSE(reattach_due(WallpaperSettings{}, false, false, t, t + 5));
  EXPECT_FALSE(reload_due(true, t, t + 5));
  EXPECT_FALSE(background_retry_due(true, 1, t, t + 5));
}

TEST(HousekeepingIntervals, ThreeRequestsAcrossATickLeadToTwoReloads) {
  // Ticks every 750 ms; three requests within 200 ms, the first before the tick at 750.
  const std::uint64_t requests[] = {700, 800, 900};
  bool pending = false;
  std::uint64_t lastReload = 0;
  std::vector<std::uint64_t> reloads;
  std::size_t next = 0;
  // At tick 750 only the request at 700 has arrived, so it reloads. The requests at 800 and 900
  // both arrive before tick 1500 and become one pending flag, which fires exactly 750 ms after the
  // first reload.
  for (std::uint64_t tick = 5000; tick <= 5000 + 3000; tick += 750) {
    for (; next < std::size(requests) && 5000 + requests[next] < tick; ++next) pending = true;
    if (reload_due(pending, tick, lastReload)) {
      pending = false;
      lastReload = tick;
      reloads.push_back(tick - 5000);
    }
  }
  EXPECT_EQ(reloads, (std::vector<std::uint64_t>{750, 1500}));
}

TEST(BackgroundRetries, AFailedPassIsRetriedThreeTimesThreeSecondsApart) {
  // The trigger's pass at 0 fails, and so does every retry; ticks come every 750 ms.
  std::uint32_t attempts = 1;
  std::uint64_t lastPass = 100000;
  std::vector<std::uint64_t> retries;
  for (std::uint64_t tick = lastPass + 400; tick < lastPass + 30000; tick += 750) {
    // The first retry comes at tick 3400, and each later one 3000 ms after the last, at the first
    // tick at or past 3 s. No retry follows once attempts reaches 4.
    if (background_retry_due(true, attempts, tick, lastPass)) {
      ++attempts;
      retries.push_back(tick - lastPass);
      lastPass = tick;
    }
  }
  ASSERT_EQ(retries.size(), 3u);
  for (std::uint64_t gap : retries) {
    EXPECT_GE(gap, 3000u);
    EXPECT_LT(gap, 3750u) << "at the first tick after 3 s";
  }
  EXPECT_EQ(attempts, 4u);
  EXPECT_FALSE(background_retry_due(false, 1, lastPass + 10000, lastPass)) << "only a failed pass is retried";
}

TEST(ReloadEffects, UnchangedFileIsConsumedWithoutEffect) {
  const WallpaperSettings s;
  const ReloadEffects e = reload_effects(s, s, true, false);
  EXPECT_FALSE(e.changed);
  EXPECT_FALSE(e.writeRunValue || e.attach || e.detach || e.newPass || e.restartFrameRate);
  EXPECT_FALSE(reload_effects(s, s, false, true).changed) << "even with a failed Run value and pass";
}

TEST(ReloadEffects, EachChangeSetsOffItsOwnWork) {
  struct Expect {
    bool writeRunValue, runAtStartup, detach, attach, newPass, restartFrameRate;
  };
  // Each row changes one key from the defaults. Visual keys ask for a new pass. Enabled off writes
  // the Run value, detaches and asks for a pass. StartWithWindows writes the value with
  // runAtStartup set. Efficient only restarts the frame rate, and the remaining keys mark the file
  // changed with no work.
  const struct {
    const char* what;
    void (*change)(WallpaperSettings&);
    Expect expect;
  } cases[] = {
      {"a visual key", [](WallpaperSettings& s) { s.look.Style = 2; }, {false, false, false, false, true, false}},
      {"Enabled off", [](WallpaperSettings& s) { s.system.Enabled = 0; }, {true, false, true, false, true, false}},
      {"StartWithWindows on",
       [](WallpaperSettings& s) { s.system.StartWithWindows = 1; },
       {true, true, false, false, false, false}},
      {"Efficient", [](WallpaperSettings& s) { s.system.Efficient = 1; }, {false, false, false, false, false, true}},
      {"SaveOnBattery", [](WallpaperSettings& s) { s.system.SaveOnBattery = 0; }, {}},
      {"PauseFullscreen", [](WallpaperSettings& s) { s.system.PauseFullscreen = 0; }, {}},
      {"MusicAccess", [](WallpaperSettings& s) { s.system.MusicAccess = 0; }, {}},
      {"CheckForUpdates", [](WallpaperSettings& s) { s.system.CheckForUpdates = 0; }, {}},
      {"InstallUpdates", [](WallpaperSettings& s) { s.system.InstallUpdates = 1; }, {}},
      {"ShowCover", [](WallpaperSettings& s) { s.widget.ShowCover = 1; }, {}},
      {"a widget key", [](WallpaperSettings& s) { s.widget.CoverX = 20; }, {}},
  };
  for (const auto& c : cases) {
    const WallpaperSettings old;
    WallpaperSettings fresh;
    c.change(fresh);
    // Third argument true and fourth false: the Run value is fine and the last pass did not fail,
    // so only the change itself sets off work.
    const ReloadEffects e = reload_effects(old, fresh, true, false);
    EXPECT_TRUE(e.changed) << c.what;
    EXPECT_EQ(e.writeRunValue, c.expect.writeRunValue) << c.what;
    EXPECT_EQ(e.runAtStartup, c.expect.runAtStartup) << c.what;
    EXPECT_EQ(e.detach, c.expect.detach) << c.what;
    EXPECT_EQ(e.attach, c.expect.attach) << c.what;
    EXPECT_EQ(e.newPass, c.expect.newPass) << c.what;
    EXPECT_EQ(e.restartFrameRate, c.expect.restartFrameRate) << c.what;
  }
}

TEST(ReloadEffects, EnablingAttachesAndWritesTheRunValueForStartWithWindows) {
  WallpaperSettings old;
  old.system.Enabled = 0;
  old.system.StartWithWindows = 1;
  WallpaperSettings fresh = old;
  fresh.system.Enabled = 1;
  const ReloadEffects e = reload_effects(old, fresh, true, false);
  EXPECT_TRUE(e.attach);
  EXPECT_FALSE(e.detach);
  EXPECT_TRUE(e.writeRunValue);
  EXPECT_TRUE(e.runAtStartup);
  EXPECT_TRUE(e.newPass) << "the still wallpaper is set";
}

TEST(ReloadEffects, EarlierFailuresAreRetriedWithAnyChange) {
  const WallpaperSettings old;
  WallpaperSettings fresh;
  fresh.widget.CoverY = 10;
  // A Run value that failed before (third argument false) is written again after an unrelated
  // widget change. A failed last pass (fourth argument true) gets a new pass the same way.
  const ReloadEffects runFailed = reload_effects(old, fresh, false, false);
  EXPECT_TRUE(runFailed.writeRunValue);
  EXPECT_FALSE(runFailed.runAtStartup) << "StartWithWindows is off by default";
  EXPECT_FALSE(runFailed.newPass);
  EXPECT_TRUE(reload_effects(old, fresh, true, true).newPass) << "the last pass failed";
}

}  // namespace
}  // namespace orvel
