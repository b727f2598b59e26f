/*
 * Runs the Windows CoreAudioPlatform and the system media worker against the real operating system
 * when no sound device is present. The platform must open, query processes by id, list zero render
 * endpoints and wake its waits on the stop event. A worker built on the real capture thread must
 * start, report its status word and stop promptly. Each platform test makes its own manual-reset
 * stop event, because the platform's waits report Stopped once that event is set. The last test
 * pairs the real capture thread with scripted sessions, so the capture side alone moves the status
 * word.
 */
#include "music/core_audio_seam_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "music/capture_loop.h"
#include "music/media_worker_win.h"
#include "tests/music/input/scripted_sessions.h"

namespace orvel {
namespace {

using test::eventually;

using namespace std::chrono_literals;

TEST(CoreAudioPlatform, QueriesProcessesByPid) {
  const SyncEvent stop(EventReset::Manual);
  CoreAudioPlatform platform(stop);
  // open must succeed before any endpoint query; the streamed text only names what failed to come
  // up.
  ASSERT_TRUE(platform.open()) << "COM's multithreaded apartment and the device enumerator";

  const CoreAudioPlatform::Process self = platform.open_process(::GetCurrentProcessId());
  ASSERT_TRUE(self);
  std::wstring path;
  ASSERT_TRUE(platform.process_image_path(self, path));
  // Only the file name is compared, so the check does not depend on where the test binary lives.
  EXPECT_EQ(executable_name(path), L"music_input_core_audio_test.exe");
  EXPECT_EQ(platform.process_app_id(self), L"") << "a desktop program has no app id";
  EXPECT_TRUE(platform.process_runs(self));

  // Pid 0 and an id that no live process is expected to have must both yield the empty Process.
  EXPECT_FALSE(platform.open_process(0));
  EXPECT_FALSE(platform.open_process(0xFFFFFFF0u));
}

TEST(CoreAudioPlatform, AProcessThatEndedNoLongerRuns) {
  const SyncEvent stop(EventReset::Manual);
  CoreAudioPlatform platform(stop);
  wchar_t command[] = L"cmd.exe /c exit 0";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(
      ::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info));
  const win::UniqueHandle thread(info.hThread);
  const CoreAudioPlatform::Process child(info.hProcess);
  // Waiting for the child to exit first means process_runs is asked about a process that has
  // surely ended. The 10 s limit keeps a stuck child from hanging the test.
  ASSERT_EQ(::WaitForSingleObject(child.get(), 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(platform.process_runs(child));
}

TEST(CoreAudioPlatform, ListsTheActiveRenderEndpoints) {
  // Wine without a sound device lists no endpoint of any kind, so the first one's
  // session list cannot be made either.
  const SyncEvent stop(EventReset::Manual);
  CoreAudioPlatform platform(stop);
  ASSERT_TRUE(platform.open());
  // Counts start at 99 to prove that the calls overwrite them, even when list_sessions fails.
  std::uint32_t count = 99;
  ASSERT_TRUE(platform.list_endpoints(count));
  EXPECT_EQ(count, 0u);
  std::uint32_t sessions = 99;
  EXPECT_FALSE(platform.list_sessions(0, sessions));
  EXPECT_EQ(sessions, 0u);
  platform.end_scan();
}

TEST(CoreAudioPlatform, WaitsWakeOnTheStopEvent) {
  const SyncEvent stop(EventReset::Manual);
  CoreAudioPlatform platform(stop);
  // A zero-length wait on an unset event times out at once. Once set, a manual-reset event stays
  // set, so the next wait returns Stopped immediately.
  EXPECT_EQ(platform.wait_stop(0), WaitResult::TimedOut);
  stop.set();
  EXPECT_EQ(platform.wait_stop(10000), WaitResult::Stopped);
}

TEST(SystemMediaWorker, StartsAndStopsWithoutMediaSessionsOrEndpoints) {
  // Wine has no session manager: the real session thread finds none, the real capture
  // thread reports it.
  MediaWorker worker(system_media_worker_platform());
  worker.start(1, 1);
  EXPECT_TRUE(eventually([&] { return worker.status_word() == 3u; }))
      << "no player and no session manager: sessions unavailable; got " << worker.status_word();
  EXPECT_FALSE(published_sessions_available(worker));
  const NowPlaying now = worker.copy_now_playing();
  EXPECT_EQ(now.track, nullptr);
  EXPECT_EQ(now.token, 0u);
  const auto before = std::chrono::steady_clock::now();
  worker.stop();
  // A stop that took seconds would mean some thread waited out its full timeout instead of waking
  // on the stop event.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "stop cuts every wait short";
  EXPECT_EQ(worker.status_word(), 1u);
}

TEST(SystemMediaWorker, TheRealCaptureThreadFindsNoBrowserAudioForYouTubeMusic) {
  test::ScriptedSessions sessions;
  MediaSnapshot youTube;
  youTube.kind = 3;
  youTube.appId = L"Chrome._crx_cinhimbnkkaeohfgghhklpknlkffjgod";
  youTube.playing = 1;
  sessions.snapshots = {youTube};
  sessions.available = true;
  const MediaWorkerPlatform system = system_media_worker_platform();
  MediaWorker worker(MediaWorkerPlatform{system.capture, system.captureContext, sessions.ops()});
  worker.start(1, 1);
  // The player kind 3 sits in the high 16 bits and 6 in the low ones; status words carry the
  // status value plus one there.
  EXPECT_TRUE(eventually([&] { return worker.status_word() == ((3u << 16) | 6u); })) << "got " << worker.status_word();
  worker.stop();
  EXPECT_EQ(worker.status_word(), 1u);
}

}  // namespace
}  // namespace orvel
