// The pause decision and the media worker's start and stop rules.
#include "engine/pause_rules.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// The case names read PowerStatus as {status read, on mains (1) / unplugged (0) / unknown (255),
// battery saver}. Battery saver always pauses; unplugged pauses only with SaveOnBattery; an
// unknown source or unreadable status counts as mains.
TEST(PauseRules, BatterySaverPausesWhateverSaveOnBatterySays) {
  const struct {
    const char* what;
    PowerStatus power;
    std::uint8_t saveOnBattery;
    bool pauses;
  } cases[] = {
      {"mains power", {true, 1, 0}, 1, false},
      {"battery saver on mains power", {true, 1, 1}, 0, true},
      {"unplugged with SaveOnBattery", {true, 0, 0}, 1, true},
      {"unplugged without SaveOnBattery", {true, 0, 0}, 0, false},
      {"unplugged with battery saver", {true, 0, 1}, 0, true},
      {"power source unknown", {true, 255, 0}, 1, false},
      {"status unreadable counts as mains power", {false, 0, 1}, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(battery_pauses(c.power, c.saveOnBattery), c.pauses) << c.what;
}

// The baseline has only a device and a surface, and it animates. Each row then flips one field
// away from that baseline.
TEST(PauseRules, AnyOneReasonPauses) {
  const PauseInputs animating{.hasDevice = true, .hasSurface = true};
  EXPECT_FALSE(should_pause(animating));
  const struct {
    const char* what;
    bool PauseInputs::*field;
    bool value;
  } reasons[] = {
      {"battery", &PauseInputs::battery, true},      {"user pause", &PauseInputs::userPaused, true},
      {"covered", &PauseInputs::covered, true},      {"display off", &PauseInputs::displayOff, true},
      {"no device", &PauseInputs::hasDevice, false}, {"no surface window", &PauseInputs::hasSurface, false},
      {"occluded", &PauseInputs::occluded, true},
  };
  for (const auto& r : reasons) {
    PauseInputs in = animating;
    // The pointer to member writes the row's value into the copy, so each reason is tested alone.
    in.*r.field = r.value;
    EXPECT_TRUE(should_pause(in)) << r.what;
  }
}

// By default the engine animates, consent is given, and the current run is default-constructed,
// which the start test treats as stopped.
struct MediaCase {
  WallpaperSettings settings;
  bool paused = false;
  bool consent = true;
  MediaRun current;
};

// Music access is on with both the cover and the title, so every widget flag is wanted.
WallpaperSettings music_on() {
  WallpaperSettings s;
  s.system.MusicAccess = 1;
  s.widget.ShowCover = 1;
  s.widget.CoverShowTitle = 1;
  return s;
}

// Consent is passed as a callback so `decide_media` can read it only when needed. `consentReads`
// counts those reads.
MediaDecision decide(const MediaCase& c, int* consentReads = nullptr) {
  return decide_media(c.paused, c.settings, c.current, [&] {
    if (consentReads) ++*consentReads;
    return c.consent;
  });
}

TEST(MediaRules, StartsWhileAnimatingWithMusicAccessAndConsent) {
  // Starting from the default stopped run, wanting to run is itself a change, so `restart` is set.
  const MediaDecision d = decide({music_on()});
  EXPECT_TRUE(d.restart);
  EXPECT_TRUE(d.wanted.running);
  EXPECT_TRUE(d.wanted.showWidget);
  EXPECT_TRUE(d.wanted.showTitle);
  EXPECT_FALSE(d.clearNowPlaying);

  MediaCase noCover{music_on()};
  noCover.settings.widget.ShowCover = 0;
  const MediaDecision bare = decide(noCover);
  EXPECT_TRUE(bare.wanted.running);
  EXPECT_FALSE(bare.wanted.showWidget);
  // With the cover off, the worker still runs but drops the title along with the widget.
  EXPECT_FALSE(bare.wanted.showTitle) << "the title needs the widget";
}

TEST(MediaRules, StopsAndClearsTheWidgetWhenMusicMayNotRun) {
  // This is a worker running with all three flags set, as a later test confirms that music_on()
  // wants.
  const MediaRun running{true, true, true};
  MediaCase accessOff{music_on(), false, true, running};
  accessOff.settings.system.MusicAccess = 0;
  MediaCase noConsent{music_on(), false, false, running};
  MediaCase paused{music_on(), true, true, running};
  // Access off, consent refused and a paused engine each stop the worker and clear what the widget
  // showed.
  for (const MediaCase& c : {accessOff, noConsent, paused}) {
    const MediaDecision d = decide(c);
    EXPECT_TRUE(d.restart);
    EXPECT_FALSE(d.wanted.running);
    EXPECT_TRUE(d.clearNowPlaying);
  }
}

TEST(MediaRules, ConsentIsReadOnlyWhenTheEngineAnimatesWithMusicAccess) {
  int reads = 0;
  MediaCase paused{music_on(), true};
  (void)decide(paused, &reads);
  MediaCase accessOff{music_on()};
  accessOff.settings.system.MusicAccess = 0;
  (void)decide(accessOff, &reads);
  // Neither the paused case nor the no-access case reached the consent callback.
  EXPECT_EQ(reads, 0);
  (void)decide({music_on()}, &reads);
  EXPECT_EQ(reads, 1);
}

TEST(MediaRules, NewWidgetFlagsRestartARunningWorkerOnly) {
  // The worker is running with all flags, and only the title flag is turned off.
  MediaCase titleOff{music_on(), false, true, {true, true, true}};
  titleOff.settings.widget.CoverShowTitle = 0;
  const MediaDecision restarted = decide(titleOff);
  EXPECT_TRUE(restarted.restart);
  EXPECT_TRUE(restarted.wanted.running);
  EXPECT_FALSE(restarted.wanted.showTitle);
  EXPECT_FALSE(restarted.clearNowPlaying) << "it keeps running";

  EXPECT_FALSE(decide({music_on(), false, true, {true, true, true}}).restart) << "same flags";
  // A paused engine whose worker is already stopped needs no restart.
  EXPECT_FALSE(decide({music_on(), true, true, {false, false, false}}).restart) << "stopped and staying stopped";
}

}  // namespace
}  // namespace orvel
