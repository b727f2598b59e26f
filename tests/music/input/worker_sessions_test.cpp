// The worker's session thread running the real media-session logic over scripted
// sessions, with the engine's side played by the test: it copies the now-playing data
// only when the worker signals a change, and clicks with the token it copied.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "music/media_sessions.h"
#include "music/media_worker.h"
#include "tests/music/fake_media_sessions.h"
#include "tests/music/input/scripted_sessions.h"

namespace orvel {
namespace {

using test::eventually;

using namespace std::chrono_literals;
using test::FakeMediaSessions;
using test::FakeSession;
using test::RecordedPollWait;
using test::SentCommand;

FakeSession player(const wchar_t* appId, std::int32_t status) {
  FakeSession s;
  s.appId = appId;
  s.status = status;
  return s;
}

class WorkerSessionsTest : public ::testing::Test {
 protected:
  WorkerSessionsTest() { pollWait_.stepped = true; }

  // The session thread has finished this many polls and waits after the last one; the
  // fake is the test's to change until the next step.
  [[nodiscard]] bool polls_done(std::size_t count) {
    return eventually([&] {
      std::lock_guard lock(pollWait_.mutex);
      return pollWait_.asked.size() >= count;
    });
  }
  [[nodiscard]] std::size_t polls() {
    std::lock_guard lock(pollWait_.mutex);
    return pollWait_.asked.size();
  }
  // The worker's 350 ms pass: one more poll.
  [[nodiscard]] bool step() {
    const std::size_t before = polls();
    fake_.now += 350;
    pollWait_.step.set();
    return polls_done(before + 1);
  }
  // The engine's loop when it wakes: a signalled change is copied, nothing else.
  void engine_looks() {
    if (wait_for(worker_.changed_event(), 0) == 0) shown_ = worker_.copy_now_playing();
  }
  // A click the worker queues wakes the session thread at once: it runs the command
  // and polls again.
  [[nodiscard]] bool click_runs(std::uint64_t token, PlaybackCommand command, std::uint8_t playing) {
    const std::size_t before = polls();
    worker_.request_command(token, static_cast<std::uint32_t>(command), playing);
    return polls_done(before + 1);
  }
  // A click the worker drops wakes nothing: the thread polls again only when time passes.
  [[nodiscard]] bool click_dropped(std::uint64_t token, PlaybackCommand command, std::uint8_t playing) {
    worker_.request_command(token, static_cast<std::uint32_t>(command), playing);
    return step();
  }

  FakeMediaSessions fake_;
  RecordedPollWait pollWait_;
  MediaWorker worker_{
      MediaWorkerPlatform{nullptr, nullptr, media_session_ops(fake_.source()), &RecordedPollWait::wait, &pollWait_}};
  NowPlaying shown_;
};

TEST_F(WorkerSessionsTest, AClickOnTheShownStateReachesItsSessionHoweverManyUnchangedPollsFollowed) {
  fake_.sessions = {player(L"Spotify.exe", kSessionPaused), player(L"AppleMusic.exe", 3)};
  fake_.current = 0;
  worker_.start(1, 1);
  ASSERT_TRUE(polls_done(1));
  engine_looks();
  ASSERT_EQ(shown_.playback.canPlayPause, 1);
  ASSERT_EQ(shown_.playback.playing, 0);
  ASSERT_NE(shown_.token, 0u);

  // A paused player with no timeline change: nothing the engine reads changes.
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(step());
    EXPECT_NE(wait_for(worker_.changed_event(), 0), 0) << "an unchanged poll signals nothing";
  }
  ASSERT_TRUE(click_runs(shown_.token, PlaybackCommand::PlayPause, shown_.playback.playing));
  EXPECT_EQ(fake_.commands, (std::vector<SentCommand>{{0, SessionCommand::Play}}));

  // Another player comes: the old state's token is outdated.
  const NowPlaying old = shown_;
  fake_.sessions[0].status = 3;
  fake_.sessions[1].status = kSessionPlaying;
  ASSERT_TRUE(step());
  engine_looks();
  ASSERT_EQ(shown_.playback.playing, 1);
  ASSERT_NE(shown_.token, old.token);
  ASSERT_TRUE(click_dropped(old.token, PlaybackCommand::Next, old.playback.playing));
  EXPECT_EQ(fake_.commands.size(), 1u) << "a click on the replaced state does nothing";
  ASSERT_TRUE(click_runs(shown_.token, PlaybackCommand::Next, shown_.playback.playing));
  EXPECT_EQ(fake_.commands, (std::vector<SentCommand>{{0, SessionCommand::Play}, {1, SessionCommand::SkipNext}}));

  worker_.stop();
  EXPECT_EQ(fake_.live_references(), 0);
  EXPECT_EQ(fake_.runtimeLeaves, 1);
}

}  // namespace
}  // namespace orvel
