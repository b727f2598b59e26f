/*
 * Drives the media-session logic directly over scripted fake sessions. Each case builds a world in
 * FakeMediaSessions, polls through the Sessions helper, and reads the snapshot or the fake's
 * recorded requests, commands, cancels and wait steps. The fake clock advances 350 ms after every
 * poll, so the cadence checks are counted in polls. The cases cover which session is chosen, how
 * progress runs on from the timeline, how title text is cleaned and cut, when properties are read
 * and covers reused, how the session manager is obtained or given up, and how a token routes a
 * playback command.
 */
#include "music/media_sessions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/music/fake_media_sessions.h"

namespace orvel {
namespace {

using test::FakeMediaSessions;
using test::FakeSession;
using test::Flag;
using test::SentCommand;

const std::wstring kSpotify = L"Spotify.exe";
const std::wstring kAppleMusic = L"AppleInc.AppleMusicWin_nzyj5cx40ttqa!App";
const std::wstring kYouTubeMusic = L"Chrome._crx_cinhimbnkkaeohfgghhklpknlkffjgod";
const std::wstring kOther = L"Microsoft.ZuneMusic_8wekyb3d8bbwe!Microsoft.ZuneMusic";
constexpr std::int64_t kSecond = 10000000;  // 100-ns ticks
// Seven days in 100-ns ticks: 7 × 86,400 s × 10,000,000 = 6,048,000,000,000.
constexpr std::int64_t kWeek = 6048000000000;

// Defaults to playing, so a case names a status only for a paused player or another state; the
// bare statuses 2 and 3 used below are ones the choice passes over.
FakeSession player(const std::wstring& appId, std::int32_t status = kSessionPlaying) {
  FakeSession s;
  s.appId = appId;
  s.status = status;
  return s;
}

// A media-session context over its own scripted sessions; every poll is followed by
// the worker's 350 ms wait. At the end it closes the context and checks that every
// reference was given back.
struct Sessions {
  // The owner stays open for the helper's whole life; every poll and command below assumes that.
  Sessions() { media_sessions_open(owner, fake.source()); }
  // Close runs before the checks so they see final counts: no reference still held, none released
  // twice, and the runtime left exactly once.
  ~Sessions() {
    media_sessions_close(owner);
    EXPECT_EQ(fake.live_references(), 0) << "every reference is given back by close";
    EXPECT_EQ(fake.overReleases, 0);
    EXPECT_EQ(fake.runtimeLeaves, 1);
  }
  MediaSnapshot poll(bool showWidget = true, bool showTitle = true) {
    MediaSnapshot out;
    // 99 is no kind a path produces, so a path that failed to write kind would show 99 instead of
    // a plausible default.
    out.kind = 99;  // every field is set on every path
    poll_media_sessions(out, owner, stop, showWidget, showTitle);
    // Stands for the worker's wait between polls; tests that need a longer gap add to now
    // themselves before polling.
    fake.now += 350;
    return out;
  }
  void command(std::uint64_t token, PlaybackCommand c, bool playing) {
    execute_playback_command(owner, token, static_cast<std::uint32_t>(c), playing);
  }

  FakeMediaSessions fake;
  SyncEvent stop{EventReset::Manual};
  MediaSessionOwner owner;
};

// The complete empty snapshot: kind 0, no app id, track or title, no buttons, progress -1 and
// token 0.
void expect_empty(const MediaSnapshot& s) {
  EXPECT_EQ(s.kind, 0u);
  EXPECT_TRUE(s.appId.empty());
  EXPECT_EQ(s.track, nullptr);
  EXPECT_EQ(s.playing, 0);
  EXPECT_EQ(s.canPlayPause, 0);
  EXPECT_EQ(s.progress, -1.0f);
  EXPECT_EQ(s.title, nullptr);
  EXPECT_EQ(s.canPrevious, 0);
  EXPECT_EQ(s.canNext, 0);
  EXPECT_EQ(s.token, 0u);
}

// --- session choice ------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  std::function<void(FakeMediaSessions&)> world;
  bool showWidget;
  std::wstring chosen;  // empty: nothing
  bool playing;
};

TEST(MediaSessions, ChoosesAPlayingSupportedPlayerBeforeAPausedOne) {
  // Fills the list with an app that is never chosen, to push a playing Spotify further down.
  const auto unsupported = [](std::size_t n) {
    std::vector<FakeSession> list(n, player(kOther));
    return list;
  };
  // Each case gets a fresh Sessions and one poll; showWidget decides whether a paused current
  // player may be shown.
  const ChoiceCase cases[] = {
      {"widget hidden: a paused current Spotify is not chosen",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify, kSessionPaused)};
         f.current = 0;
       },
       false, L"", false},
      {"widget shown: the same paused current Spotify is",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify, kSessionPaused)};
         f.current = 0;
       },
       true, kSpotify, false},
      {"a playing player wins over a paused current one",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify, kSessionPaused), player(kAppleMusic)};
         f.current = 0;
       },
       true, kAppleMusic, true},
      {"two playing, neither current: the earlier in the list",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kOther), player(kYouTubeMusic), player(kSpotify)};
       },
       true, kYouTubeMusic, true},
      {"a playing current session before the list",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify), player(kAppleMusic)};
         f.current = 1;
       },
       true, kAppleMusic, true},
      {"the 32nd session is looked at",
       [&](FakeMediaSessions& f) {
         // 31 fillers put Spotify at index 31, the 32nd entry, and it is still found; with 32
         // fillers in the next case it is not, so at most 32 list entries are examined.
         f.sessions = unsupported(31);
         f.sessions.push_back(player(kSpotify));
       },
       false, kSpotify, true},
      {"the 33rd is not",
       [&](FakeMediaSessions& f) {
         f.sessions = unsupported(32);
         f.sessions.push_back(player(kSpotify));
       },
       true, L"", false},
      {"a paused player that is not current is not chosen",
       [](FakeMediaSessions& f) { f.sessions = {player(kSpotify, kSessionPaused)}; }, true, L"", false},
      {"stopped, changing and the like are skipped",
       [](FakeMediaSessions& f) {
         // Statuses 3 and 2 are neither playing nor paused, so both Spotify entries are passed
         // over, even though index 0 is current.
         f.sessions = {player(kSpotify, 3), player(kSpotify, 2), player(kAppleMusic)};
         f.current = 0;
       },
       true, kAppleMusic, true},
      {"unreadable app id, playback info or status are skipped",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify), player(kSpotify), player(kSpotify), player(kYouTubeMusic)};
         // Each of the first three entries fails a different read, so the first usable one is
         // YouTube Music at index 3.
         f.sessions[0].appIdReadable = false;
         f.sessions[1].hasInfo = false;
         f.sessions[2].statusReadable = false;
       },
       true, kYouTubeMusic, true},
      {"failed list entries contribute nothing",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kSpotify), player(kAppleMusic)};
         // Entry 0 cannot be fetched at all, so its playing Spotify is never seen and Apple Music
         // wins.
         f.unreadableEntries = {0};
       },
       true, kAppleMusic, true},
      {"an unreadable list leaves the current session",
       [](FakeMediaSessions& f) {
         f.sessions = {player(kAppleMusic), player(kSpotify)};
         f.current = 1;
         // With the list unreadable, only the current session (index 1, Spotify) is looked at.
         f.listReadable = false;
       },
       true, kSpotify, true},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    c.world(media.fake);
    const MediaSnapshot out = media.poll(c.showWidget, true);
    EXPECT_EQ(out.appId, c.chosen);
    EXPECT_EQ(out.playing, c.playing ? 1 : 0);
    // The full empty check applies only when nothing was chosen; chosen cases check only app id
    // and playing.
    if (c.chosen.empty()) expect_empty(out);
  }
}

TEST(MediaSessions, WithTheWidgetHiddenAPlayingSessionGivesOnlyItsPlayer) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  media.fake.sessions[0].thumbnail = test::fake_png(4, 4, 200);
  const MediaSnapshot s = media.poll(false, false);
  EXPECT_EQ(s.kind, 1u);
  EXPECT_EQ(s.appId, kSpotify);
  EXPECT_EQ(s.playing, 1);
  EXPECT_EQ(s.progress, -1.0f);
  EXPECT_EQ(s.track, nullptr);
  EXPECT_EQ(s.title, nullptr);
  EXPECT_EQ(s.canPlayPause + s.canPrevious + s.canNext, 0);
  // With the widget hidden, no token is handed out and no properties request is made, so the
  // fake's thumbnail is never read.
  EXPECT_EQ(s.token, 0u);
  EXPECT_TRUE(media.fake.propertiesRequests.empty());
}

TEST(MediaSessions, APausedPlayerIsChosenAgainByTheAppIdThePreviousPollChose) {
  Sessions media;
  // Index 0 is current but unsupported, and Apple Music is paused without being current, so the
  // first poll picks the playing Spotify at index 2.
  media.fake.sessions = {player(kOther), player(kAppleMusic, kSessionPaused), player(kSpotify)};
  media.fake.current = 0;
  EXPECT_EQ(media.poll().appId, kSpotify);
  media.fake.sessions[2].status = kSessionPaused;
  const MediaSnapshot again = media.poll();
  EXPECT_EQ(again.appId, kSpotify) << "the app chosen before, paused further down the list";
  EXPECT_EQ(again.playing, 0);
  EXPECT_EQ(again.canPlayPause, 1);

  // Once a poll chose nothing, only a current paused player can be chosen.
  media.fake.sessions[2].appId = kOther;
  // Renaming entry 2 makes the remembered app vanish, so this poll chooses nothing and forgets it;
  // restoring the name on the next poll therefore no longer brings the paused Spotify back.
  expect_empty(media.poll());
  media.fake.sessions[2].appId = kSpotify;
  expect_empty(media.poll());
  // Making the paused Apple Music current is enough for it to be chosen.
  media.fake.current = 1;
  EXPECT_EQ(media.poll().appId, kAppleMusic);
}

// --- progress ------------------------------------------------------------------------

struct ProgressCase {
  const char* name;
  std::function<void(FakeSession&, std::int64_t& systemNow)> change;
  float progress;
};

TEST(MediaSessions, ProgressRunsOnAtThePlayersRateAndIsMinusOneWithoutAUsableTimeline) {
  // 200 s long, at 50 s, last updated 2 s before now unless a case says otherwise.
  const auto updated = [](FakeSession& s, std::int64_t now, std::int64_t ago) {
    // A negative ago puts the update time in the future.
    s.timeline.lastUpdatedRead = true;
    s.timeline.lastUpdated = now - ago;
  };
  const auto twoSecondsAgo = [&](FakeSession& s, std::int64_t& now) { updated(s, now, 2 * kSecond); };
  // Worked values: 50 s of 200 s gives 0.25. Playing 2 s after the update gives 52/200 = 0.26 at
  // rate 1, 54/200 = 0.27 at rate 2 and 66/200 = 0.33 at rate 8. Rate 0 stays at 0.25. Rates above
  // 8, negative, not finite or unreadable fall back to 1 and give 0.26.
  const ProgressCase cases[] = {
      {"paused: the reported position",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.status = kSessionPaused;
       },
       0.25f},
      {"playing, rate unset", twoSecondsAgo, 0.26f},
      {"rate 1",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 1.0;
       },
       0.26f},
      {"rate 2",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 2.0;
       },
       0.27f},
      {"rate 0",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 0.0;
       },
       0.25f},
      {"rate 8",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 8.0;
       },
       0.33f},
      {"rate 9 counts as 1",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 9.0;
       },
       0.26f},
      {"a negative rate counts as 1",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = -1.0;
       },
       0.26f},
      {"a rate that is not finite counts as 1",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = std::numeric_limits<double>::quiet_NaN();
       },
       0.26f},
      {"an unreadable rate counts as 1",
       [&](FakeSession& s, std::int64_t& now) {
         twoSecondsAgo(s, now);
         s.rate = 2.0;
         s.rateReadable = false;
       },
       0.26f},
      {"no update time", [](FakeSession&, std::int64_t&) {}, 0.25f},
      {"an update time of 0",
       [](FakeSession& s, std::int64_t&) {
         // An update time of 0 counts as no update time, so the reported position is used.
         s.timeline.lastUpdatedRead = true;
         s.timeline.lastUpdated = 0;
       },
       0.25f},
      {"an update in the future", [&](FakeSession& s, std::int64_t& now) { updated(s, now, -kSecond); }, 0.25f},
      {"an update more than 7 days old", [&](FakeSession& s, std::int64_t& now) { updated(s, now, kWeek + 1); }, 0.25f},
      {"an update exactly 7 days old is run on",
       [&](FakeSession& s, std::int64_t& now) {
         // Start 0, end one week, position 0: running on by exactly one week reaches the end and
         // gives 1.0.
         s.timeline = {0, kWeek, 0, false, 0};
         updated(s, now, kWeek);
       },
       1.0f},
      {"one tick older is not",
       [&](FakeSession& s, std::int64_t& now) {
         // One tick past seven days, the update time is ignored and the position stays at 0.
         s.timeline = {0, kWeek, 0, false, 0};
         updated(s, now, kWeek + 1);
       },
       0.0f},
      {"running on past the end stops at 1",
       [&](FakeSession& s, std::int64_t& now) { updated(s, now, 1000 * kSecond); }, 1.0f},
      {"at the end", [](FakeSession& s, std::int64_t&) { s.timeline.position = s.timeline.end; }, 1.0f},
      {"at the start", [](FakeSession& s, std::int64_t&) { s.timeline.position = 0; }, 0.0f},
      {"end equal to start", [](FakeSession& s, std::int64_t&) { s.timeline.end = 0; }, -1.0f},
      {"position past the end", [](FakeSession& s, std::int64_t&) { s.timeline.position = s.timeline.end + 1; }, -1.0f},
      {"position before the start",
       [](FakeSession& s, std::int64_t&) {
         // Start 10 s, end 200 s, position 5 s: a position before the start makes the timeline
         // unusable.
         s.timeline = {10 * kSecond, 200 * kSecond, 5 * kSecond, false, 0};
       },
       -1.0f},
      {"a negative start", [](FakeSession& s, std::int64_t&) { s.timeline.start = -1; }, -1.0f},
      {"a timeline longer than 7 days", [](FakeSession& s, std::int64_t&) { s.timeline.end = kWeek + 1; }, -1.0f},
      {"a start past a negative end does not overflow",
       [](FakeSession& s, std::int64_t&) {
         // End minus start would overflow if computed directly; the timeline must still come out
         // unusable.
         s.timeline = {std::numeric_limits<std::int64_t>::max(), -2, 0, false, 0};
       },
       -1.0f},
      {"extreme values do not overflow",
       [](FakeSession& s, std::int64_t&) {
         // A maximal end with a minimal position must likewise give -1 without overflowing.
         s.timeline = {0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), false, 0};
       },
       -1.0f},
      {"an unreadable timeline", [](FakeSession& s, std::int64_t&) { s.timelineReadable = false; }, -1.0f},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    media.fake.sessions = {player(kSpotify)};
    media.fake.current = 0;
    c.change(media.fake.sessions[0], media.fake.systemNow);
    // Only progress is compared, with showTitle off; the 1e-6 tolerance absorbs float rounding of
    // values such as 0.26.
    EXPECT_NEAR(media.poll(true, false).progress, c.progress, 1e-6);
  }
}

// --- text ----------------------------------------------------------------------------

TEST(CleanRuntimeText, CutsToTheLimitAndReplacesControlAndBidiUnitsWithSpaces) {
  struct Case {
    const char* name;
    std::wstring raw;
    std::uint32_t max;
    std::wstring clean;
  };
  // The NUL case sets an explicit length of 8 so the embedded NUL survives; tab, CR, LF and NUL
  // each become one space, so CR LF leaves two. The neighbours case checks code units just outside
  // the replaced ranges, so those ranges are exact.
  const Case cases[] = {
      {"plain", L"Song", 120, L"Song"},
      {"cut", std::wstring(130, L'a'), 120, std::wstring(120, L'a')},
      {"tab, line breaks, NUL", std::wstring(L"a\tb\r\nc\0d", 8), 120, L"a b  c d"},
      {"embedding and override controls", L"\u202A\u202B\u202C\u202D\u202Ex", 120, L"     x"},
      {"isolates", L"\u2066\u2067\u2068\u2069", 120, L"    "},
      {"neighbours stay", L"\u2029\u202F\u2065\u206A\u0020\u007F", 120, L"\u2029\u202F\u2065\u206A\u0020\u007F"},
      {"empty", L"", 120, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clean_runtime_text(c.raw, c.max), c.clean);
  }
}

TEST(MediaSessions, TheTitleIsCutTo120UnitsWithoutHalfAPairAndAnEmptyOneIsNone) {
  struct Case {
    const char* name;
    std::wstring title;
    bool readable;
    const wchar_t* shown;  // null: no title
  };
  // 118 x's, a y at index 118, a surrogate pair at 119–120, then z. A cut at 120 units would keep
  // only the pair's first half, so the expected title stops after y, at 119 units.
  std::wstring pairAtCut(118, L'x');
  pairAtCut += L"y\xD83C\xDFB5z";  // unit 120 (index 119) is the pair's first half
  std::wstring cut = std::wstring(118, L'x') + L"y";
  const std::wstring long130(130, L'a');
  const std::wstring cut120(120, L'a');
  // Control characters alone become spaces and still give a title; only an empty or unreadable
  // title gives none.
  const Case cases[] = {
      {"130 units", long130, true, cut120.c_str()},
      {"a pair cut by the limit", pairAtCut, true, cut.c_str()},
      {"only control characters", L"\t\r\n", true, L"   "},
      {"empty", L"", true, nullptr},
      {"unreadable", L"Song", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    media.fake.sessions = {player(kSpotify)};
    media.fake.sessions[0].title = c.title;
    media.fake.sessions[0].titleReadable = c.readable;
    const MediaSnapshot out = media.poll(true, true);
    if (c.shown == nullptr) {
      EXPECT_EQ(out.title, nullptr);
    } else {
      ASSERT_NE(out.title, nullptr);
      EXPECT_EQ(*out.title, c.shown);
    }
    // With showTitle off, the title is null even when readable.
    EXPECT_EQ(media.poll(true, false).title, nullptr) << "without showTitle";
  }
}

// --- properties cadence and caches ---------------------------------------------------

TEST(MediaSessions, PropertiesAreReadForANewAppIdThenAtMostEvery1200Ms) {
  Sessions media;
  media.fake.sessions = {player(kSpotify), player(kAppleMusic, kSessionPaused)};
  // Properties are read on the first poll at t0, then not again until 1200 ms have passed since
  // that read.
  const std::uint64_t t0 = media.fake.now;
  for (int i = 0; i < 8; ++i) (void)media.poll();
  // Polls every 350 ms: 0, 350, 700, 1050, 1400, ...: the fifth is the first 1200 ms on.
  EXPECT_EQ(media.fake.propertiesRequests, (std::vector<std::uint64_t>{t0, t0 + 1400}));

  // Swapping the playing player makes Apple Music the choice, and its new app id is read on this
  // same poll.
  media.fake.sessions[0].status = kSessionPaused;
  media.fake.sessions[1].status = kSessionPlaying;
  const std::uint64_t switched = media.fake.now;
  EXPECT_EQ(media.poll().appId, kAppleMusic);
  EXPECT_EQ(media.fake.propertiesRequests.back(), switched) << "a new app id is read at once";
}

TEST(MediaSessions, AFailedPropertiesReadKeepsTheCacheAndWaitsTheIntervalToo) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  media.fake.sessions[0].thumbnail = test::fake_png(4, 4, 200);
  const MediaSnapshot first = media.poll();
  ASSERT_NE(first.title, nullptr);
  ASSERT_TRUE(first.track && first.track->has_pixels());

  // The properties request never completes; the extra 1200 ms takes the next poll past the
  // interval, so a read is attempted.
  media.fake.sessions[0].properties.never = true;
  media.fake.now += 1200;
  const std::size_t waitsBefore = media.fake.waitSteps.size();
  const MediaSnapshot timedOut = media.poll();
  // 500 / 12 is 41 in integer division; 41 steps reach only 492 ms, so a 42nd step reaches 504 ms,
  // the first at or past the deadline. The request is then cancelled once.
  EXPECT_EQ(media.fake.waitSteps.size() - waitsBefore, 500u / 12u + 1) << "12 ms steps up to the 500 ms deadline";
  EXPECT_EQ(media.fake.cancels, 1);
  EXPECT_EQ(timedOut.title, first.title);
  EXPECT_EQ(timedOut.track, first.track);

  media.fake.sessions[0].properties.never = false;
  // The next poll comes only 350 ms after the failed attempt, so no request is made even though a
  // read would now succeed.
  const std::size_t requests = media.fake.propertiesRequests.size();
  (void)media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.size(), requests) << "the failed read counts for the interval";
}

TEST(MediaSessions, TheCoverAndTitleStayTheSameObjectsUntilTheirContentChanges) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  FakeSession& spotify = media.fake.sessions[0];
  // fake_png's last argument changes the bytes without changing the size, which lets the cover's
  // content change on its own.
  spotify.thumbnail = test::fake_png(4, 2, 200);
  const auto read = [&] {
    // The 1200 ms added here plus the 350 ms per poll make every poll due for a properties read.
    media.fake.now += 1200;
    return media.poll();
  };
  const MediaSnapshot first = read();
  ASSERT_TRUE(first.track && first.track->has_pixels());
  EXPECT_EQ(first.track->width, 4u);
  EXPECT_EQ(first.track->playerKind, PlayerKind::Spotify);

  const MediaSnapshot same = read();
  EXPECT_EQ(same.track, first.track) << "same bytes, same object";
  EXPECT_EQ(same.title, first.title) << "same text, same string";

  // New bytes give a new hash and a new cover object; a new title gives a new string.
  spotify.thumbnail = test::fake_png(4, 2, 201);
  spotify.title = L"Next song";
  const MediaSnapshot changed = read();
  EXPECT_NE(changed.track, first.track) << "a new hash, a new cover";
  EXPECT_NE(changed.title, first.title);
  EXPECT_EQ(*changed.title, L"Next song");

  // Without a thumbnail the track is a pixel-less object that keeps the player kind; it is itself
  // reused on the following poll.
  spotify.thumbnail.reset();
  const MediaSnapshot none = read();
  ASSERT_NE(none.track, nullptr);
  EXPECT_FALSE(none.track->has_pixels()) << "a pixel-less track of the same player";
  EXPECT_EQ(none.track->playerKind, PlayerKind::Spotify);
  EXPECT_EQ(read().track, none.track) << "still no thumbnail: the same pixel-less object";

  // The same bytes as the changed cover come back, yet a new object is made, because the
  // pixel-less state dropped the cached cover.
  spotify.thumbnail = test::fake_png(4, 2, 201);
  const MediaSnapshot back = read();
  ASSERT_TRUE(back.track->has_pixels());
  EXPECT_NE(back.track, changed.track) << "the cache was dropped: even the same bytes are decoded again";
}

TEST(MediaSessions, AnUnusableThumbnailDropsTheCoverPixels) {
  struct Case {
    const char* name;
    std::function<void(FakeSession&)> spoil;
  };
  // Each case spoils the thumbnail after a good first poll, and the extra 1200 ms forces a new
  // read. Every case must then give a track without pixels: neither null nor the old cover.
  const Case cases[] = {
      {"its stream never opens", [](FakeSession& s) { s.thumbnailOpen.never = true; }},
      {"its stream cannot be read", [](FakeSession& s) { s.thumbnailReadable = false; }},
      {"not a PNG or JPEG",
       [](FakeSession& s) { s.thumbnail = std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 0, 0, 1}; }},
      {"it does not decode", [](FakeSession& s) { s.thumbnail = test::fake_png(0, 2, 200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    media.fake.sessions = {player(kSpotify)};
    media.fake.sessions[0].thumbnail = test::fake_png(4, 2, 200);
    ASSERT_TRUE(media.poll().track->has_pixels());
    c.spoil(media.fake.sessions[0]);
    media.fake.now += 1200;
    const MediaSnapshot out = media.poll();
    ASSERT_NE(out.track, nullptr);
    EXPECT_FALSE(out.track->has_pixels());
  }
}

TEST(MediaSessions, HidingTheWidgetOrChoosingNothingClearsTheCache) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  media.fake.sessions[0].thumbnail = test::fake_png(4, 2, 200);
  const MediaSnapshot first = media.poll();
  (void)media.poll(false, false);
  // The hidden poll cleared the cache, so this poll reads properties again only 700 ms after the
  // first read.
  const MediaSnapshot shown = media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.size(), 2u) << "read again at once";
  EXPECT_NE(shown.track, first.track);
  EXPECT_NE(shown.title, first.title);

  // Status 3 chooses nothing, which also clears the cache, so the next playing poll reads again at
  // once.
  media.fake.sessions[0].status = 3;
  expect_empty(media.poll());
  media.fake.sessions[0].status = kSessionPlaying;
  (void)media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.size(), 3u);
}

// --- the session manager -------------------------------------------------------------

TEST(MediaSessions, WithoutTheManagerEveryPollIsEmptyAndAsksAgain) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  // No manager is ever made, so each poll asks for one again: two polls, two requests.
  media.fake.manager.made = false;
  expect_empty(media.poll());
  expect_empty(media.poll());
  EXPECT_FALSE(media_sessions_available(media.owner));
  EXPECT_EQ(media.fake.managerRequests, 2);

  media.fake.manager = test::FakeRequest{};
  // A request that ends in Error has finished, so it is not cancelled; it still counts as the
  // third request.
  media.fake.manager.ends = AsyncState::Error;
  expect_empty(media.poll());
  EXPECT_EQ(media.fake.cancels, 0) << "an operation that ended is not cancelled";

  media.fake.manager = test::FakeRequest{};
  // Finishing after 100 ms is within the 1500 ms limit, so the fourth request gives a manager and
  // Spotify is chosen.
  media.fake.manager.afterMs = 100;
  EXPECT_EQ(media.poll().appId, kSpotify);
  EXPECT_TRUE(media_sessions_available(media.owner));
  (void)media.poll();
  EXPECT_EQ(media.fake.managerRequests, 4) << "kept once obtained";
}

TEST(MediaSessions, TheManagerRequestGivesUpAfter1500MsInStepsOf12) {
  Sessions media;
  // A manager request that never completes is watched in 12 ms steps: 125 × 12 = 1500 ms, then it
  // is cancelled.
  media.fake.manager.never = true;
  const std::uint64_t t0 = media.fake.now;
  expect_empty(media.poll());
  EXPECT_EQ(media.fake.cancels, 1);
  ASSERT_FALSE(media.fake.waitSteps.empty());
  for (const std::uint32_t ms : media.fake.waitSteps) EXPECT_EQ(ms, 12u);
  EXPECT_EQ(media.fake.waitSteps.size(), 125u);
  // now also holds the poll's own 350 ms, which is subtracted here.
  EXPECT_EQ(media.fake.now - 350 - t0, 1500u) << "given up at the first look at or past 1500 ms";
  EXPECT_FALSE(media_sessions_available(media.owner));
}

TEST(MediaSessions, AStopRequestEndsTheManagerRequestWithinOneStep) {
  Sessions media;
  media.fake.manager.never = true;
  // The fake signals stop 30 ms in; the steps reach 12, 24 and then 36 ms, and the third one sees
  // it.
  media.fake.stopAt = media.fake.now + 30;
  expect_empty(media.poll());
  EXPECT_EQ(media.fake.waitSteps.size(), 3u) << "12, 24, then the step that met the stop";
  EXPECT_EQ(media.fake.cancels, 1);
}

TEST(MediaSessions, WhenTheRuntimeCannotBeJoinedEveryPollIsEmpty) {
  FakeMediaSessions fake;
  // Built by hand rather than with Sessions, whose destructor expects the runtime to be left once.
  fake.runtimeInits = false;
  fake.sessions = {player(kSpotify)};
  MediaSessionOwner owner;
  media_sessions_open(owner, fake.source());
  const SyncEvent stop(EventReset::Manual);
  MediaSnapshot out;
  poll_media_sessions(out, owner, stop, true, true);
  expect_empty(out);
  EXPECT_EQ(fake.managerRequests, 0);
  media_sessions_close(owner);
  // The runtime was never joined, so close leaves nothing and the owner ends empty.
  EXPECT_EQ(fake.runtimeLeaves, 0) << "nothing to leave";
  EXPECT_FALSE(owner);
}

// --- playback commands ---------------------------------------------------------------

TEST(MediaSessions, TheTokenStaysWhileTheCommandSessionAndItsButtonsStay) {
  Sessions media;
  media.fake.sessions = {player(kSpotify, kSessionPaused), player(kAppleMusic)};
  media.fake.current = 0;
  // Apple Music is out with status 3, so the paused current Spotify is the command session.
  media.fake.sessions[1].status = 3;
  const std::uint64_t token = media.poll().token;
  ASSERT_NE(token, 0u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(media.poll().token, token) << "unchanged polls";
  media.fake.sessions[0].status = kSessionPlaying;
  EXPECT_EQ(media.poll().token, token) << "playing or not, the same buttons";
  // Losing the next button changes the set of buttons and so the token; a change in playing alone
  // did not.
  media.fake.sessions[0].next = Flag::Off;
  const std::uint64_t fewer = media.poll().token;
  EXPECT_NE(fewer, token) << "a button went";

  media.fake.sessions[0].previous = Flag::Off;
  media.fake.sessions[0].pause = Flag::Off;
  media.fake.sessions[0].toggle = Flag::Off;
  const MediaSnapshot none = media.poll();
  EXPECT_EQ(none.token, 0u) << "no button, no token";
  EXPECT_EQ(none.canPlayPause + none.canPrevious + none.canNext, 0);
  // The command session behind fewer is kept after the buttonless poll, but Previous is checked
  // again when the command runs and is now off.
  media.command(fewer, PlaybackCommand::Previous, true);
  EXPECT_EQ(media.fake.commands, (std::vector<SentCommand>{})) << "its control is off now";
  media.fake.sessions[0].previous = Flag::On;
  media.command(fewer, PlaybackCommand::Previous, true);
  EXPECT_EQ(media.fake.commands, (std::vector<SentCommand>{{0, SessionCommand::SkipPrevious}}))
      << "a poll without buttons keeps the command session";

  // With no current session and only Apple Music playing, another player is chosen and gets a new
  // token.
  media.fake.current.reset();
  media.fake.sessions[0].status = 3;
  media.fake.sessions[1].status = kSessionPlaying;
  EXPECT_NE(media.poll().token, fewer) << "another player";
}

TEST(MediaSessions, ATokenOutlivesAStateWithoutButtonsByOnePollOnly) {
  const struct {
    const char* name;
    std::function<void(FakeSession&)> hide;
  } states[] = {
      {"the player offers no button",
       [](FakeSession& s) { s.play = s.pause = s.toggle = s.next = s.previous = Flag::Off; }},
      {"no session is chosen", [](FakeSession& s) { s.status = 3; }},
  };
  // Each way of losing the buttons runs with one and with two buttonless polls. The token shown
  // before still routes after one such poll, but not after two.
  for (const auto& state : states) {
    for (const int polls : {1, 2}) {
      SCOPED_TRACE(testing::Message() << state.name << ", " << polls << " poll(s)");
      Sessions media;
      media.fake.sessions = {player(kSpotify)};
      const std::uint64_t shown = media.poll().token;
      ASSERT_NE(shown, 0u);
      const FakeSession saved = media.fake.sessions[0];
      state.hide(media.fake.sessions[0]);
      for (int i = 0; i < polls; ++i) EXPECT_EQ(media.poll().token, 0u);
      media.fake.sessions[0] = saved;  // the player could take the command again
      media.command(shown, PlaybackCommand::Next, true);
      const std::vector<SentCommand> reached{{0, SessionCommand::SkipNext}};
      EXPECT_EQ(media.fake.commands, polls == 1 ? reached : std::vector<SentCommand>{})
          << "a click on the state shown before the latest poll only";
    }
  }

  SCOPED_TRACE("the same player offers its buttons again");
  // Even when the same player offers its buttons again, it gets a new token, and the one from two
  // polls ago reaches nothing.
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  const std::uint64_t shown = media.poll().token;
  media.fake.sessions[0].status = 3;
  (void)media.poll();
  media.fake.sessions[0].status = kSessionPlaying;
  const std::uint64_t again = media.poll().token;
  ASSERT_NE(again, 0u);
  EXPECT_NE(again, shown);
  media.command(shown, PlaybackCommand::Next, true);
  EXPECT_TRUE(media.fake.commands.empty()) << "shown two polls ago";
  media.command(again, PlaybackCommand::Next, true);
  EXPECT_EQ(media.fake.commands, (std::vector<SentCommand>{{0, SessionCommand::SkipNext}}));
}

struct RouteCase {
  const char* name;
  int token;  // 0 none, 1 the latest, 2 the one before, 3 older
  PlaybackCommand command;
  bool playing;
  std::vector<SentCommand> sent;
};

TEST(MediaSessions, ACommandGoesToTheSessionItsTokenNamesOrNowhere) {
  // The first number in each SentCommand is the session's index: latest is YouTube Music at 1,
  // before is Spotify at 0. A command carries the playing state it was clicked on, and it is
  // dropped when that state differs from the one its token was issued with.
  const RouteCase cases[] = {
      {"the latest token: play/pause on the command session",
       1,
       PlaybackCommand::PlayPause,
       true,
       {{1, SessionCommand::Pause}}},
      {"the token before: the previous command session",
       2,
       PlaybackCommand::PlayPause,
       false,
       {{0, SessionCommand::Play}}},
      {"next on the latest", 1, PlaybackCommand::Next, true, {{1, SessionCommand::SkipNext}}},
      {"previous on the one before", 2, PlaybackCommand::Previous, false, {{0, SessionCommand::SkipPrevious}}},
      {"an older token", 3, PlaybackCommand::Next, true, {}},
      {"token 0", 0, PlaybackCommand::Next, true, {}},
      {"playing seen, paused now", 2, PlaybackCommand::PlayPause, true, {}},
      {"paused seen, playing now", 1, PlaybackCommand::PlayPause, false, {}},
      {"an unknown command", 1, static_cast<PlaybackCommand>(3), true, {}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    FakeMediaSessions& fake = media.fake;
    // Three states, each with its own token: Apple Music playing without previous, then
    // Spotify paused (current), then YouTube Music playing.
    fake.sessions = {player(kSpotify, kSessionPaused), player(kYouTubeMusic), player(kAppleMusic)};
    fake.sessions[1].status = 3;
    fake.sessions[2].previous = Flag::Off;
    // Spotify is paused but not current and YouTube Music is out, so the playing Apple Music gives
    // the oldest token.
    const std::uint64_t older = media.poll(true, false).token;
    fake.sessions[2].status = 3;
    // Apple Music drops out and Spotify becomes current, so the paused current Spotify gives the
    // middle token.
    fake.current = 0;
    const std::uint64_t before = media.poll(true, false).token;
    // A playing YouTube Music wins over the paused current Spotify and gives the latest token.
    fake.sessions[1].status = kSessionPlaying;
    const MediaSnapshot out = media.poll(true, false);
    const std::uint64_t latest = out.token;
    ASSERT_EQ(out.appId, kYouTubeMusic);
    ASSERT_TRUE(older != 0 && before != older && latest != before && latest != older);

    // Indexed by RouteCase::token, so 0 sends the null token.
    const std::uint64_t tokens[] = {0, latest, before, older};
    media.command(tokens[c.token], c.command, c.playing);
    EXPECT_EQ(fake.commands, c.sent);
  }
}

struct PlayPauseCase {
  const char* name;
  bool playing;
  Flag play, pause, toggle;
  bool offered;
  std::vector<SentCommand> sent;
};

TEST(MediaSessions, PlayPauseUsesTheSpecificControlElseTheToggleElseNothing) {
  // While playing, Pause is sent if enabled, else the toggle; while paused, Play, else the toggle.
  // Fails counts as not enabled, and canPlayPause is 1 exactly when a command is sent.
  const PlayPauseCase cases[] = {
      {"playing, pause enabled", true, Flag::Off, Flag::On, Flag::On, true, {{0, SessionCommand::Pause}}},
      {"playing, toggle only", true, Flag::On, Flag::Off, Flag::On, true, {{0, SessionCommand::TogglePlayPause}}},
      {"playing, pause unreadable, toggle",
       true,
       Flag::On,
       Flag::Fails,
       Flag::On,
       true,
       {{0, SessionCommand::TogglePlayPause}}},
      {"playing, neither", true, Flag::On, Flag::Off, Flag::Off, false, {}},
      {"paused, play enabled", false, Flag::On, Flag::Off, Flag::On, true, {{0, SessionCommand::Play}}},
      {"paused, toggle only", false, Flag::Off, Flag::On, Flag::On, true, {{0, SessionCommand::TogglePlayPause}}},
      {"paused, neither", false, Flag::Off, Flag::On, Flag::Fails, false, {}},
  };
  for (const PlayPauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sessions media;
    media.fake.sessions = {player(kSpotify, c.playing ? kSessionPlaying : kSessionPaused)};
    media.fake.current = 0;
    FakeSession& s = media.fake.sessions[0];
    s.play = c.play;
    s.pause = c.pause;
    s.toggle = c.toggle;
    const MediaSnapshot out = media.poll(true, false);
    EXPECT_EQ(out.canPlayPause, c.offered ? 1 : 0);
    // The command uses this poll's own token and the playing state it showed.
    media.command(out.token, PlaybackCommand::PlayPause, c.playing);
    EXPECT_EQ(media.fake.commands, c.sent);
  }
}

TEST(MediaSessions, ASkipIsSentOnlyWhileItsControlIsEnabledAndRefreshesTheProperties) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  const std::uint64_t token = media.poll().token;
  ASSERT_EQ(media.fake.propertiesRequests.size(), 1u);

  // Next was on at the poll; it is checked again when the command runs, so nothing is sent.
  media.fake.sessions[0].next = Flag::Off;
  media.command(token, PlaybackCommand::Next, true);
  EXPECT_TRUE(media.fake.commands.empty()) << "next was disabled since the poll";
  media.fake.sessions[0].next = Flag::On;

  // The fake records the skip but the call fails, so the poll 350 ms later makes no properties
  // read.
  media.fake.sessions[0].commandsAccepted = false;
  media.command(token, PlaybackCommand::Next, true);
  (void)media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.size(), 1u) << "a failing skip call does not refresh";

  media.fake.sessions[0].commandsAccepted = true;
  media.command(token, PlaybackCommand::Previous, true);
  // A successful skip makes the next poll read properties at once, though far less than 1200 ms
  // has passed.
  const std::uint64_t skipped = media.fake.now;
  (void)media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.back(), skipped) << "read at once after a skip";
  media.command(token, PlaybackCommand::PlayPause, true);
  (void)media.poll();
  EXPECT_EQ(media.fake.propertiesRequests.size(), 2u) << "play/pause does not refresh";
  // The rejected SkipNext still appears in the list, because the fake records every command it is
  // handed.
  EXPECT_EQ(media.fake.commands,
            (std::vector<SentCommand>{
                {0, SessionCommand::SkipNext}, {0, SessionCommand::SkipPrevious}, {0, SessionCommand::Pause}}));
}

TEST(MediaSessions, ACommandOnASessionWhoseInfoOrControlsAreGoneDoesNothing) {
  Sessions media;
  media.fake.sessions = {player(kSpotify)};
  const std::uint64_t token = media.poll().token;
  // Each command meets one missing part, in turn controls, info and a readable status, and none of
  // the three is sent.
  media.fake.sessions[0].hasControls = false;
  media.command(token, PlaybackCommand::Next, true);
  media.fake.sessions[0].hasControls = true;
  media.fake.sessions[0].hasInfo = false;
  media.command(token, PlaybackCommand::Next, true);
  media.fake.sessions[0].hasInfo = true;
  media.fake.sessions[0].statusReadable = false;
  media.command(token, PlaybackCommand::PlayPause, true);
  EXPECT_TRUE(media.fake.commands.empty());
}

}  // namespace
}  // namespace orvel
