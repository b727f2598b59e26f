/*
 * Tests MediaWorker's two threads and its publication rules with scripted sessions, a recorded
 * poll wait, and capture bodies that either idle until stop or end at once, so no audio system is
 * touched. Most tests call the free publish, set, take and request functions on a worker directly.
 * They read the result back through status_word, copy_levels, copy_now_playing and a zero-length
 * wait on the changed event, which consumes its signal. Threaded tests call start, use eventually
 * to wait for polls or capture runs, then call stop, and expect stop to join both threads and
 * clear everything published.
 */
#include "music/media_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "tests/music/input/scripted_sessions.h"

namespace orvel {
namespace {

using test::eventually;
using test::no_media_session_ops;

using test::RecordedPollWait;
using test::ScriptedSessions;
using namespace std::chrono_literals;

// Long enough that such a wait ends only by its event in practice, yet bounded so a broken test
// fails instead of hanging forever.
constexpr std::uint32_t kLongWaitMs = 10000;

// A capture body that only waits for the stop event, counting its runs.
struct IdleCapture {
  std::atomic<int> runs{0};
  std::atomic<bool> sawStop{false};

  static void body(MediaWorker& worker, void* context) {
    auto* self = static_cast<IdleCapture*>(context);
    ++self->runs;
    // Loops on timeouts so that only the stop event ends the body; sawStop then shows that stop
    // reached this thread.
    while (wait_for(worker.stop_event(), kLongWaitMs) == kWaitTimeout) {
    }
    self->sawStop = true;
  }
};

// A capture body that ends at once, like a capture thread whose COM set-up failed.
void capture_that_ends(MediaWorker&, void* context) { ++static_cast<IdleCapture*>(context)->runs; }

// A zero-length wait both tests and consumes the signal, so two calls in a row show whether a
// single publication signalled.
bool signalled(const MediaWorker& worker) { return wait_for(worker.changed_event(), 0) == 0; }

// Runs f on another thread and tells whether it finished within the limit.
bool finishes_within(std::chrono::seconds limit, std::function<void()> f) {
  // launch::async forces a separate thread, so f runs while this thread only waits up to the
  // limit.
  auto done = std::async(std::launch::async, std::move(f));
  return done.wait_for(limit) == std::future_status::ready;
}

// A playing snapshot that offers every control under token 7. Kind 1 with Spotify.exe is the
// capture target the tests use, and the cases change one field at a time from here.
MediaSnapshot playing_spotify() {
  MediaSnapshot s;
  s.kind = 1;
  s.appId = L"Spotify.exe";
  s.track = std::make_shared<const Track>(Track{PlayerKind::Spotify, 0, 0, {}, 0});
  s.playing = 1;
  s.canPlayPause = 1;
  s.progress = 0.25f;
  s.title = std::make_shared<const std::wstring>(L"Song");
  s.canPrevious = 1;
  s.canNext = 1;
  s.token = 7;
  return s;
}

BandLevels levels_of(float v) {
  BandLevels l;
  l.fill(v);
  return l;
}

bool all_zero(const BandLevels& l) {
  for (float v : l) {
    if (v != 0.0f) return false;
  }
  return true;
}

class MediaWorkerTest : public ::testing::Test {
 protected:
  // Wires the fixture's capture state, scripted sessions and recorded poll wait into a platform;
  // the capture body defaults to the idling one.
  MediaWorkerPlatform platform(void (*capture)(MediaWorker&, void*) = &IdleCapture::body) {
    return MediaWorkerPlatform{capture, &capture_, sessions_.ops(), &RecordedPollWait::wait, &pollWait_};
  }
  // Polls are read under the sessions' mutex because the session thread counts them.
  bool wait_for_poll(std::size_t count) {
    return eventually([&] {
      std::lock_guard lock(sessions_.mutex);
      return sessions_.polls >= count;
    });
  }

  IdleCapture capture_;
  ScriptedSessions sessions_;
  RecordedPollWait pollWait_;
};

TEST_F(MediaWorkerTest, AConstructedWorkerIsIdleWithNothingPublished) {
  const MediaWorker worker(platform());
  EXPECT_EQ(worker.status_word(), 1u);
  EXPECT_TRUE(all_zero(worker.copy_levels()));
  const NowPlaying now = worker.copy_now_playing();
  EXPECT_EQ(now.track, nullptr);
  EXPECT_EQ(now.playback.title, nullptr);
  EXPECT_EQ(now.playback.progress, -1.0f);
  EXPECT_EQ(now.token, 0u);
  EXPECT_FALSE(signalled(worker));
}

TEST_F(MediaWorkerTest, StartSignalsWaitingAtOnceAndStopJoinsBothThreadsAndClearsEverything) {
  MediaWorker worker(platform());
  worker.start(1, 1);
  // Word 2 holds status 1 plus one, set by start itself before either thread has published.
  EXPECT_EQ(worker.status_word(), 2u) << "status 1 until a thread publishes";
  EXPECT_TRUE(signalled(worker));

  // Publishing every kind of state before stop lets the checks below show that stop clears each of
  // them.
  publish_media_snapshot(worker, playing_spotify(), true);
  publish_levels(worker, CaptureTarget{1, L"Spotify.exe"}, levels_of(0.5f));
  set_music_status(worker, MusicStatus::IsolatedCapture);
  worker.request_command(7, 2, 1);

  ASSERT_TRUE(finishes_within(10s, [&] { worker.stop(); })) << "stop must not hang";
  EXPECT_TRUE(capture_.sawStop);
  EXPECT_EQ(worker.status_word(), 1u);
  EXPECT_TRUE(all_zero(worker.copy_levels()));
  const NowPlaying now = worker.copy_now_playing();
  EXPECT_EQ(now.track, nullptr);
  EXPECT_EQ(now.playback.title, nullptr);
  EXPECT_EQ(now.playback.playing, 0);
  EXPECT_EQ(now.playback.progress, -1.0f);
  EXPECT_EQ(now.token, 0u);
  EXPECT_FALSE(take_pending_command(worker).has_value());
  EXPECT_FALSE(published_sessions_available(worker));
  EXPECT_FALSE(signalled(worker)) << "stop resets the changed event";
  std::lock_guard lock(sessions_.mutex);
  // One open and one close of the session source for this start and stop pair.
  EXPECT_EQ(sessions_.opened, 1);
  EXPECT_EQ(sessions_.closed, 1);
}

TEST_F(MediaWorkerTest, StartWhileRunningKeepsTheFirstFlagsUntilAStop) {
  MediaWorker worker(platform());
  const auto last_flags = [&] {
    std::lock_guard lock(sessions_.mutex);
    return sessions_.flags.empty() ? ScriptedSessions::Flags{} : sessions_.flags.back();
  };

  worker.start(1, 0);
  ASSERT_TRUE(wait_for_poll(1));
  ASSERT_TRUE(eventually([&] { return capture_.runs == 1; }));
  // A start while running keeps the first start's flags, so the next poll still sees showWidget 1
  // and showTitle 0.
  worker.start(0, 1);
  ASSERT_TRUE(wait_for_poll(2));
  EXPECT_TRUE(last_flags().showWidget);
  EXPECT_FALSE(last_flags().showTitle);

  worker.stop();
  // Counting polls before the restart lets the wait below pick out a poll made by the new session
  // thread.
  std::size_t pollsBefore = 0;
  {
    std::lock_guard lock(sessions_.mutex);
    pollsBefore = sessions_.polls;
  }
  worker.start(0, 1);
  ASSERT_TRUE(wait_for_poll(pollsBefore + 1));
  EXPECT_FALSE(last_flags().showWidget);
  EXPECT_TRUE(last_flags().showTitle);
  worker.stop();
  EXPECT_EQ(capture_.runs, 2) << "one capture thread per start that found the worker stopped";
}

TEST_F(MediaWorkerTest, ACaptureThreadThatEndedOnItsOwnIsNotRestartedUntilStop) {
  MediaWorker worker(platform(&capture_that_ends));
  worker.start(0, 0);
  ASSERT_TRUE(eventually([&] { return capture_.runs == 1; }));
  // This start finds the worker still running, so the ended capture thread is not started again.
  worker.start(0, 0);
  worker.stop();
  EXPECT_EQ(capture_.runs, 1);
  worker.start(0, 0);
  worker.stop();
  EXPECT_EQ(capture_.runs, 2);
}

TEST_F(MediaWorkerTest, TheSessionThreadPollsEvery350MsAndAtOnceAfterACommand) {
  sessions_.snapshots = {playing_spotify()};
  // stepped makes each recorded poll wait block until step is set, so every poll interval is
  // released by hand.
  pollWait_.stepped = true;
  MediaWorker worker(platform());
  worker.start(1, 1);
  ASSERT_TRUE(wait_for_poll(1));
  pollWait_.step.set();
  ASSERT_TRUE(wait_for_poll(2)) << "the wait's time passed";
  ASSERT_TRUE(eventually([&] { return worker.copy_now_playing().token == 7u; }));
  worker.request_command(7, 2, 1);
  // A command alone must end the pending poll wait, without a step.
  ASSERT_EQ(wait_for(sessions_.commandRan, kLongWaitMs), 0) << "a command ends the wait without a step";
  ASSERT_TRUE(wait_for_poll(3));
  worker.stop();
  std::lock_guard lock(pollWait_.mutex);
  ASSERT_GE(pollWait_.asked.size(), 3u);
  // Every poll wait asked for 350 ms, including the one that a command cut short.
  for (const std::uint32_t ms : pollWait_.asked) EXPECT_EQ(ms, 350u);
}

TEST_F(MediaWorkerTest, StatusWordCarriesThePlayerKindAboveTheStatus) {
  MediaWorker worker(platform());
  MediaSnapshot youTube = playing_spotify();
  youTube.kind = 3;
  youTube.appId = L"Chrome._crx_cinhimbnkkaeohfgghhklpknlkffjgod";
  publish_media_snapshot(worker, youTube, true);
  set_music_status(worker, MusicStatus::LevelMeter);
  // Kind 3 goes in the high 16 bits and LevelMeter's value plus one in the low ones: (3 << 16) | 5
  // is 196613.
  EXPECT_EQ(worker.status_word(), (3u << 16) | 5u);
}

// One poll after a playing Spotify with published levels: what it changes.
struct MergeCase {
  // available goes to the second publication; signals and zeroesLevels are what that publication
  // must cause.
  const char* name;
  std::function<void(MediaSnapshot&)> change;
  bool available;
  bool signals;
  bool zeroesLevels;
};

TEST_F(MediaWorkerTest, APollZeroesLevelsOnANewPlayerAndSignalsOnlyWhatTheEngineReads) {
  // Neither an unchanged snapshot nor a token alone signals. A different kind, app id or playing
  // flag, or an empty snapshot, counts as another player and also zeroes the levels. Any other
  // field the engine reads signals without zeroing. Track and title compare by pointer, so an
  // equal value in a new allocation still signals.
  const MergeCase cases[] = {
      {"nothing changes", [](MediaSnapshot&) {}, true, false, false},
      {"only the token", [](MediaSnapshot& s) { s.token = 8; }, true, false, false},
      {"another player", [](MediaSnapshot& s) { s.kind = 2; }, true, true, true},
      {"another app id", [](MediaSnapshot& s) { s.appId = L"spotify.exe"; }, true, true, true},
      {"paused", [](MediaSnapshot& s) { s.playing = 0; }, true, true, true},
      {"nothing chosen", [](MediaSnapshot& s) { s = MediaSnapshot{}; }, true, true, true},
      {"progress", [](MediaSnapshot& s) { s.progress = 0.5f; }, true, true, false},
      {"an equal but new track",
       [](MediaSnapshot& s) {
         s.track = std::make_shared<const Track>(Track{PlayerKind::Spotify, 0, 0, {}, 0});
       },
       true, true, false},
      {"an equal but new title", [](MediaSnapshot& s) { s.title = std::make_shared<const std::wstring>(L"Song"); },
       true, true, false},
      {"play/pause offered", [](MediaSnapshot& s) { s.canPlayPause = 0; }, true, true, false},
      {"previous offered", [](MediaSnapshot& s) { s.canPrevious = 0; }, true, true, false},
      {"next offered", [](MediaSnapshot& s) { s.canNext = 0; }, true, true, false},
      {"sessions available", [](MediaSnapshot&) {}, false, true, false},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(platform());
    const MediaSnapshot first = playing_spotify();
    publish_media_snapshot(worker, first, true);
    publish_levels(worker, CaptureTarget{1, L"Spotify.exe"}, levels_of(0.5f));
    // The first publication and the levels signal once; the second check shows that the signal was
    // consumed before the case's own publication.
    ASSERT_TRUE(signalled(worker));
    ASSERT_FALSE(signalled(worker));

    MediaSnapshot next = first;
    c.change(next);
    publish_media_snapshot(worker, next, c.available);
    EXPECT_EQ(signalled(worker), c.signals);
    EXPECT_EQ(all_zero(worker.copy_levels()), c.zeroesLevels);
    const NowPlaying now = worker.copy_now_playing();
    // In every case the now-playing state, token included, is taken from the new snapshot.
    EXPECT_EQ(now.track, next.track);
    EXPECT_EQ(now.playback.title, next.title);
    EXPECT_EQ(now.playback.progress, next.progress);
    EXPECT_EQ(now.token, next.token);
    EXPECT_EQ(published_sessions_available(worker), c.available);
  }
}

TEST_F(MediaWorkerTest, LevelsArePublishedOnlyForThePublishedPlayingPlayerAndOnlyWhenTheyChange) {
  MediaWorker worker(platform());
  publish_media_snapshot(worker, playing_spotify(), true);
  (void)signalled(worker);

  const CaptureTarget spotify{1, L"Spotify.exe"};
  // Another pid-kind, or the same app id in other letter case, is not the published player, so
  // these levels are dropped without a signal.
  for (const CaptureTarget& stale : {CaptureTarget{2, L"Spotify.exe"}, CaptureTarget{1, L"spotify.exe"}}) {
    publish_levels(worker, stale, levels_of(0.5f));
    EXPECT_FALSE(signalled(worker));
    EXPECT_TRUE(all_zero(worker.copy_levels()));
  }

  publish_levels(worker, spotify, levels_of(0.5f));
  EXPECT_TRUE(signalled(worker));
  EXPECT_EQ(worker.copy_levels(), levels_of(0.5f));
  publish_levels(worker, spotify, levels_of(0.5f));
  EXPECT_FALSE(signalled(worker)) << "equal levels";

  // A NaN in band 3 makes the array unequal even to itself, so publishing the same array again
  // still signals.
  BandLevels withNaN = levels_of(0.5f);
  withNaN[3] = std::numeric_limits<float>::quiet_NaN();
  publish_levels(worker, spotify, withNaN);
  EXPECT_TRUE(signalled(worker));
  publish_levels(worker, spotify, withNaN);
  EXPECT_TRUE(signalled(worker)) << "a NaN never equals itself";

  MediaSnapshot paused = playing_spotify();
  paused.playing = 0;
  publish_media_snapshot(worker, paused, true);
  (void)signalled(worker);
  publish_levels(worker, spotify, levels_of(0.7f));
  EXPECT_FALSE(signalled(worker)) << "a paused player's levels are dropped";
  EXPECT_TRUE(all_zero(worker.copy_levels()));
}

TEST_F(MediaWorkerTest, ClearingLevelsAndSettingAStatusSignalOnlyAChange) {
  MediaWorker worker(platform());
  // Clearing levels that are already zero, or setting the current status, must not signal.
  clear_published_levels(worker);
  EXPECT_FALSE(signalled(worker));
  set_music_status(worker, MusicStatus::Idle);
  EXPECT_FALSE(signalled(worker));
  set_music_status(worker, MusicStatus::SessionsUnavailable);
  EXPECT_TRUE(signalled(worker));
  set_music_status(worker, MusicStatus::SessionsUnavailable);
  EXPECT_FALSE(signalled(worker));

  publish_media_snapshot(worker, playing_spotify(), true);
  publish_levels(worker, CaptureTarget{1, L"Spotify.exe"}, levels_of(0.25f));
  (void)signalled(worker);
  clear_published_levels(worker);
  EXPECT_TRUE(signalled(worker));
  EXPECT_TRUE(all_zero(worker.copy_levels()));
}

TEST_F(MediaWorkerTest, TheCaptureTargetIsThePublishedPlayerOnlyWhileItPlays) {
  MediaWorker worker(platform());
  // Kind 0 is the empty target, returned while no player is published.
  EXPECT_EQ(take_capture_target(worker).kind, 0u);
  publish_media_snapshot(worker, playing_spotify(), true);
  const CaptureTarget target = take_capture_target(worker);
  EXPECT_EQ(target.kind, 1u);
  EXPECT_EQ(target.appId, L"Spotify.exe");
  // The predicate stands in for the liveness check on the target's process; the target holds only
  // while it returns true and the player still plays.
  EXPECT_TRUE(capture_target_holds(worker, target, [] { return true; }));
  EXPECT_FALSE(capture_target_holds(worker, target, [] { return false; })) << "its process ended";

  MediaSnapshot paused = playing_spotify();
  paused.playing = 0;
  publish_media_snapshot(worker, paused, true);
  EXPECT_FALSE(capture_target_holds(worker, target, [] { return true; }));
  const CaptureTarget none = take_capture_target(worker);
  EXPECT_EQ(none.kind, 0u);
  EXPECT_TRUE(none.appId.empty());
}

TEST_F(MediaWorkerTest, ANowPlayingCopyOutlivesTheNextPublication) {
  MediaWorker worker(platform());
  const MediaSnapshot first = playing_spotify();
  publish_media_snapshot(worker, first, true);
  const NowPlaying copy = worker.copy_now_playing();
  // Publishing an empty snapshot replaces the worker's pointers, but the copy's own shared
  // pointers keep the earlier track and title alive.
  publish_media_snapshot(worker, MediaSnapshot{}, true);
  ASSERT_NE(copy.playback.title, nullptr);
  EXPECT_EQ(*copy.playback.title, L"Song");
  EXPECT_EQ(copy.track, first.track);
  EXPECT_EQ(worker.copy_now_playing().track, nullptr);
}

// The published state offers previous and play/pause (playing), not next, for token 7.
struct CommandCase {
  const char* name;
  std::uint64_t token;
  std::uint32_t command;
  std::uint8_t playing;
  bool queued;
};

TEST_F(MediaWorkerTest, ACommandIsQueuedOnlyForThePublishedTokenAndAnOfferedControl) {
  // Play/pause is queued only when the caller's playing flag matches the published one. Command 2
  // is next, switched off here through canNext, and 3 is outside the known commands. Token 0 and
  // the older token 6 are both refused.
  const CommandCase cases[] = {
      {"previous", 7, 0, 1, true},
      {"play/pause as seen", 7, 1, 1, true},
      {"play/pause on a stale playing flag", 7, 1, 0, false},
      {"next, not offered", 7, 2, 1, false},
      {"an unknown command", 7, 3, 1, false},
      {"token 0", 0, 0, 1, false},
      {"an earlier poll's token", 6, 0, 1, false},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(platform());
    MediaSnapshot state = playing_spotify();
    state.canNext = 0;
    publish_media_snapshot(worker, state, true);

    worker.request_command(c.token, c.command, c.playing);
    const std::optional<PendingCommand> pending = take_pending_command(worker);
    ASSERT_EQ(pending.has_value(), c.queued);
    if (pending) {
      EXPECT_EQ(pending->token, c.token);
      EXPECT_EQ(pending->command, c.command);
      EXPECT_EQ(pending->playing, c.playing);
    }
    // Taking the command empties the slot, so a second take finds nothing.
    EXPECT_FALSE(take_pending_command(worker).has_value()) << "taking empties the slot";
  }
}

TEST_F(MediaWorkerTest, ASecondRequestReplacesOneNotYetTaken) {
  MediaWorker worker(platform());
  publish_media_snapshot(worker, playing_spotify(), true);
  worker.request_command(7, 0, 1);
  // The slot holds one command, so the second request overwrites the first.
  worker.request_command(7, 2, 1);
  const std::optional<PendingCommand> pending = take_pending_command(worker);
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->command, 2u);
  EXPECT_FALSE(take_pending_command(worker).has_value());
}

TEST_F(MediaWorkerTest, TheSessionThreadRunsOnlyTheNewestOfTheRequestsMadeWhileItWasBusy) {
  sessions_.snapshots = {playing_spotify()};
  sessions_.available = true;
  // holdFromPoll 1 holds the second poll at the gate and signals heldAtGate, so both requests
  // below land while the session thread is busy.
  sessions_.holdFromPoll = 1;
  MediaWorker worker(platform());
  worker.start(1, 1);

  ASSERT_EQ(wait_for(sessions_.heldAtGate, kLongWaitMs), 0) << "the second poll began";
  ASSERT_EQ(worker.copy_now_playing().token, 7u);
  worker.request_command(7, 0, 1);
  worker.request_command(7, 1, 1);
  sessions_.gate.set();

  ASSERT_EQ(wait_for(sessions_.commandRan, kLongWaitMs), 0);
  worker.stop();
  std::lock_guard lock(sessions_.mutex);
  // Exactly one command ran, and it was the later play/pause request.
  ASSERT_EQ(sessions_.executed.size(), 1u);
  EXPECT_EQ(sessions_.executed[0].token, 7u);
  EXPECT_EQ(sessions_.executed[0].command, 1u);
  EXPECT_EQ(sessions_.executed[0].playing, 1);
}

TEST_F(MediaWorkerTest, WithoutMediaSessionsTheSessionThreadPublishesNoPlayer) {
  // No poll wait is given and the sessions report none, so the snapshot published before start
  // must be replaced by an empty one.
  MediaWorker worker(MediaWorkerPlatform{&IdleCapture::body, &capture_, no_media_session_ops()});
  publish_media_snapshot(worker, playing_spotify(), true);
  worker.start(1, 1);
  ASSERT_TRUE(eventually([&] { return worker.copy_now_playing().token == 0; }));
  const NowPlaying now = worker.copy_now_playing();
  EXPECT_EQ(now.token, 0u);
  EXPECT_EQ(now.track, nullptr);
  EXPECT_EQ(now.playback.playing, 0);
  EXPECT_FALSE(published_sessions_available(worker));
  // The status word stays at the 2 that start set.
  EXPECT_EQ(worker.status_word(), 2u);
  worker.stop();
}

}  // namespace
}  // namespace orvel
