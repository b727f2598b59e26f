/*
 * Drives run_capture_thread against FakeCoreAudio, whose clock moves only through the waits the
 * loop asks for, and checks what the loop publishes through a MediaWorker: statuses, band levels,
 * scans, activations and waits. Each test publishes a snapshot with play, scripts endpoints,
 * sessions, processes, activations and timed buffer events on the fake, and sets stopAt. It then
 * runs the thread to its end and reads the recorded observations. Helpers compute the expected
 * output independently: analysed_levels replays packets through a SpectrumAnalyzer, and bars_for
 * gives the meter fallback's bars.
 */
#include "music/capture_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/music/input/fake_core_audio.h"
#include "tests/music/input/scripted_sessions.h"

namespace orvel {
namespace {

using test::ActivationOutcome;
using test::FakeBufferEvent;
using test::FakeCoreAudio;
using test::FakeEndpoint;
using test::FakePacket;
using test::FakeProcess;
using test::FakeSession;
using test::no_media_session_ops;
using test::Observation;
using test::RecordedWait;
using test::WaitKind;

// The fake's starting clock value; every scripted time is an offset from it.
constexpr std::uint64_t kT0 = FakeCoreAudio::kStart;
constexpr std::uint32_t kSpotifyPid = 100;
constexpr std::uint32_t kOtherPid = 101;
constexpr std::uint32_t kBrowserPid = 200;
const std::wstring kSpotifyAppId = L"Spotify.exe";
const std::wstring kYouTubeAppId = L"Chrome._crx_cinhimbnkkaeohfgghhklpknlkffjgod";
// AUDCLNT_S_NO_SINGLE_PROCESS: a success code, but not S_OK.
constexpr HResult kNoSingleProcess = 0x0889000D;
// A failure code fed to the packet calls to make them fail.
constexpr HResult kFail = static_cast<HResult>(0x80004005);

// The second field is the app id, left empty here; browser_process fills it.
FakeProcess spotify_process() { return FakeProcess{L"C:\\Users\\u\\AppData\\Roaming\\Spotify\\Spotify.exe", L""}; }
FakeProcess browser_process(std::wstring appId) {
  return FakeProcess{L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe", std::move(appId)};
}

// A 861 Hz tone (on analyzer bin 40) at half of full scale on the left, quiet on the right.
FakePacket tone(std::uint32_t frames, std::uint32_t firstFrame) {
  FakePacket p;
  for (std::uint32_t i = 0; i < frames; ++i) {
    // The phase comes from the absolute frame index, so consecutive packets continue one wave at
    // the 44100 Hz rate the analyzer is initialised with.
    const double t = static_cast<double>(firstFrame + i) / 44100.0;
    p.samples.push_back(
        static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * 861.328125 * t))));
    // The right channel cycles through -300, -200, ..., 300, repeating every 7 frames.
    p.samples.push_back(static_cast<std::int16_t>((i % 7) * 100 - 300));
  }
  return p;
}

// Buffer events every intervalMs from `at`, each with one tone packet of `frames`.
std::vector<FakeBufferEvent> tone_events(std::uint64_t at, int count, std::uint32_t frames, std::uint64_t intervalMs) {
  std::vector<FakeBufferEvent> events;
  for (int i = 0; i < count; ++i) {
    // Each packet starts where the previous one ended. tone_events(kT0 + 20, 12, 441, 10) gives
    // events at +20, +30, ..., +130, each carrying 441 frames, or 10 ms at 44.1 kHz.
    events.push_back(
        {at + static_cast<std::uint64_t>(i) * intervalMs, {tone(frames, static_cast<std::uint32_t>(i) * frames)}});
  }
  return events;
}

// What the capture must publish last for these packets: each frame is the 16-bit
// sample / 32768 (zeros for a silent packet), and a packet publishes its last analysis.
std::optional<BandLevels> analysed_levels(const std::vector<FakeBufferEvent>& events) {
  SpectrumAnalyzer analyzer;
  analyzer.init(44100);
  float out[32] = {};
  std::optional<BandLevels> last;
  for (const FakeBufferEvent& e : events) {
    for (const FakePacket& p : e.packets) {
      // A packet with bit value 2 set in flags, or with no data, is fed as zeros for its full
      // frame count, so it still advances the analyzer.
      const bool silent = (p.flags & 2) != 0 || p.nullData;
      bool produced = false;
      for (std::uint32_t i = 0; i < p.frames(); ++i) {
        const float left = silent ? 0.0f : static_cast<float>(p.samples[2 * i]) / 32768.0f;
        const float right = silent ? 0.0f : static_cast<float>(p.samples[2 * i + 1]) / 32768.0f;
        if (analyzer.push(left, right, out)) produced = true;
      }
      // Only a packet that completed at least one analysis replaces last, and it keeps its final
      // analysis, because out is overwritten on each completion.
      if (produced) std::copy(std::begin(out), std::end(out), last.emplace().begin());
    }
  }
  // Stays nullopt when no packet completed an analysis.
  return last;
}

BandLevels bars_for(float peak) {
  BandLevels bars{};
  meter_fallback_bars(peak, bars);
  return bars;
}

// Publishes a playing player as the session thread would; the poll's own signal is
// consumed so that only the capture's signals are observed.
void play(MediaWorker& worker, std::uint32_t kind, const std::wstring& appId, bool sessionsAvailable = true) {
  MediaSnapshot s;
  s.kind = kind;
  s.appId = appId;
  s.playing = 1;
  publish_media_snapshot(worker, std::move(s), sessionsAvailable);
  (void)wait_for(worker.changed_event(), 0);
}

void spotify_world(FakeCoreAudio& audio, float peak = 0.5f) {
  // One endpoint holding one session of the player process at the given peak.
  audio.processes[kSpotifyPid] = spotify_process();
  audio.endpoints = {FakeEndpoint{{FakeSession{kSpotifyPid, peak}}}};
}

// The lengths of the waits of one kind the loop asked for, leaving out the zero-time
// stop checks at the top of every pass.
std::set<std::uint32_t> asked_waits(const FakeCoreAudio& audio, WaitKind kind) {
  std::set<std::uint32_t> lengths;
  for (const RecordedWait& w : audio.waits) {
    // Zero-length waits are the stop checks, so they are left out.
    if (w.kind == kind && w.ms != 0) lengths.insert(w.ms);
  }
  return lengths;
}

bool all_zero(const BandLevels& l) {
  return std::all_of(l.begin(), l.end(), [](float v) { return v == 0.0f; });
}

class CaptureLoopTest : public ::testing::Test {
 protected:
  // At the given time, publishes the same kind and app id with playing left unset, as the session
  // thread would when the player pauses.
  void pause_at(std::uint64_t at) {
    audio_.actions.emplace(at, [this] {
      MediaSnapshot s;
      s.kind = 1;
      s.appId = kSpotifyAppId;
      publish_media_snapshot(worker_, std::move(s), true);
    });
  }
  void spotify_session() { spotify_world(audio_); }
  void youtube_in_browser(float peak) {
    audio_.processes[kBrowserPid] = browser_process(kYouTubeAppId);
    audio_.endpoints = {FakeEndpoint{{FakeSession{kBrowserPid, peak}}}};
  }
  void run() { run_capture_thread(worker_, audio_); }

  // The statuses the worker signalled, repeats folded.
  [[nodiscard]] std::vector<MusicStatus> statuses() const {
    std::vector<MusicStatus> out;
    for (const Observation& o : audio_.observed) {
      // Consecutive equal statuses count once, so the result shows transitions only.
      if (out.empty() || out.back() != o.status) out.push_back(o.status);
    }
    return out;
  }
  [[nodiscard]] std::vector<Observation> zero_observations_after(std::uint64_t t) const {
    std::vector<Observation> out;
    for (const Observation& o : audio_.observed) {
      // Only all-zero levels strictly after t count.
      if (o.at > t && all_zero(o.levels)) out.push_back(o);
    }
    return out;
  }

  // With no media session operations, the worker only ever sees snapshots that the tests publish.
  MediaWorker worker_{MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()}};
  // Built from worker_, which is declared first and is therefore constructed first.
  FakeCoreAudio audio_{worker_};
};

// bars_for(p)[i] is p minus 2% of p per band, clamped to 0..1. For 1.5 that gives 1.5 - 0.03i,
// which stays at or above 1 through band 16 (1.02 is clamped) and gives 0.99 at band 17.
TEST(CaptureHelpers, TheMeterBarsFallTwoPercentPerBandWithinZeroToOne) {
  const BandLevels half = bars_for(0.5f);
  const BandLevels full = bars_for(1.0f);
  for (int i = 0; i < 32; ++i) {
    EXPECT_NEAR(half[i], 0.5 - 0.01 * i, 1e-6) << i;
    EXPECT_NEAR(full[i], 1.0 - 0.02 * i, 1e-6) << i;
  }
  EXPECT_NEAR(half[31], 0.19, 1e-6);
  EXPECT_NEAR(full[31], 0.38, 1e-6);
  const BandLevels loud = bars_for(1.5f);
  EXPECT_EQ(loud[0], 1.0f);
  EXPECT_EQ(loud[16], 1.0f);
  EXPECT_NEAR(loud[17], 0.99, 1e-6);
  EXPECT_TRUE(all_zero(bars_for(-0.2f)));
}

TEST(CaptureHelpers, TheExecutableNameFollowsTheLastSlashOfEitherKind) {
  EXPECT_EQ(executable_name(L"C:\\Program Files\\Spotify\\Spotify.exe"), L"Spotify.exe");
  EXPECT_EQ(executable_name(L"C:/apps\\x/AppleMusic.exe"), L"AppleMusic.exe");
  EXPECT_EQ(executable_name(L"chrome.exe"), L"chrome.exe");
  // A trailing separator leaves an empty name.
  EXPECT_EQ(executable_name(L"C:\\dir\\"), L"");
}

TEST_F(CaptureLoopTest, AComFailureAtStartReportsSessionsUnavailableAndEndsTheThread) {
  // Makes the loop's setup fail before any pass runs.
  audio_.opens = false;
  play(worker_, 1, kSpotifyAppId);
  run();
  // The low 16 bits of the status word carry the status number.
  EXPECT_EQ(worker_.status_word() & 0xFFFF, 3u);
  EXPECT_EQ(audio_.now(), kT0) << "no pass ran";
  EXPECT_TRUE(audio_.scans.empty());
}

TEST_F(CaptureLoopTest, WithNothingPlayingTheStatusFollowsTheSessionManagerEvery200Ms) {
  for (const bool available : {true, false}) {
    SCOPED_TRACE(available);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    publish_media_snapshot(worker, MediaSnapshot{}, available);
    (void)wait_for(worker.changed_event(), 0);
    FakeCoreAudio audio(worker);
    // With 200 ms steps, the loop makes five waits before the clock reaches the stop time.
    audio.stopAt = kT0 + 1000;
    run_capture_thread(worker, audio);
    ASSERT_FALSE(audio.observed.empty());
    EXPECT_EQ(audio.observed.front().status,
              available ? MusicStatus::WaitingForPlayer : MusicStatus::SessionsUnavailable);
    EXPECT_EQ(audio.observed.size(), 1u) << "the same status is not signalled again";
    EXPECT_TRUE(audio.scans.empty()) << "no target, no scan";
    EXPECT_EQ(asked_waits(audio, WaitKind::Stop), std::set<std::uint32_t>{200});
    EXPECT_EQ(audio.now(), kT0 + 1000);
  }
}

struct NoCandidateCase {
  const char* name;
  std::function<void(FakeCoreAudio&)> world;
  std::uint32_t kind;
  MusicStatus status;
};

TEST_F(CaptureLoopTest, WithoutAMatchingActiveSessionThePassWaitsAndScansAgainEvery400Ms) {
  const auto spotify = [](FakeCoreAudio& a) { spotify_world(a); };
  // Each case removes one condition for a capture target. Kind 3 with no usable browser session
  // reports the shared status instead of waiting.
  const NoCandidateCase cases[] = {
      {"no endpoint", [](FakeCoreAudio&) {}, 1, MusicStatus::WaitingForPlayer},
      {"endpoints cannot be listed",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpointsListed = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"the endpoint's sessions cannot be listed",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].opens = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"inactive session",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].active = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"a session of several processes",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].pidResult = kNoSingleProcess;
       },
       1, MusicStatus::WaitingForPlayer},
      {"process id 0",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].pid = 0;
       },
       1, MusicStatus::WaitingForPlayer},
      {"process cannot be opened",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.processes[kSpotifyPid].opens = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"image path unreadable",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.processes[kSpotifyPid].pathReadable = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"another executable",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.processes[kSpotifyPid].imagePath = L"C:\\Spotify\\Spotify.exe.bak";
       },
       1, MusicStatus::WaitingForPlayer},
      {"no meter",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].hasMeter = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"peak unreadable",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].peakReadable = false;
       },
       1, MusicStatus::WaitingForPlayer},
      {"peak not finite",
       [&](FakeCoreAudio& a) {
         spotify(a);
         a.endpoints[0].sessions[0].peak = std::numeric_limits<float>::infinity();
       },
       1, MusicStatus::WaitingForPlayer},
      {"YouTube Music, no browser session", [](FakeCoreAudio&) {}, 3, MusicStatus::YouTubeMusicShared},
      {"YouTube Music, a browser session of another app",
       [](FakeCoreAudio& a) {
         a.processes[kBrowserPid] = browser_process(L"MSEdge");
         a.endpoints = {FakeEndpoint{{FakeSession{kBrowserPid, 0.5f}}}};
       },
       3, MusicStatus::YouTubeMusicShared},
  };
  for (const NoCandidateCase& c : cases) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, c.kind, c.kind == 3 ? kYouTubeAppId : kSpotifyAppId);
    FakeCoreAudio audio(worker);
    c.world(audio);
    audio.stopAt = kT0 + 1000;
    run_capture_thread(worker, audio);

    // The status is signalled once, and no levels follow it.
    ASSERT_EQ(audio.observed.size(), 1u);
    EXPECT_EQ(audio.observed[0].status, c.status);
    EXPECT_TRUE(audio.activationsBegun.empty());
    // Scans at 0, 400 and 800 ms; the wait from 800 reaches the stop at 1000 before a fourth scan.
    EXPECT_EQ(audio.scans, (std::vector<std::uint64_t>{kT0, kT0 + 400, kT0 + 800}));
    EXPECT_EQ(asked_waits(audio, WaitKind::Stop), std::set<std::uint32_t>{400});
  }
}

TEST_F(CaptureLoopTest, YouTubeMusicInABrowserFollowsTheMeterAndScansAgainAfterEachFallback) {
  play(worker_, 3, kYouTubeAppId);
  youtube_in_browser(0.5f);
  audio_.stopAt = kT0 + 10000;
  run();

  EXPECT_EQ(statuses(), std::vector<MusicStatus>{MusicStatus::LevelMeter});
  EXPECT_TRUE(audio_.activationsBegun.empty()) << "a browser is never captured by process";
  // The fallback publishes a meter reading every 24 ms.
  EXPECT_EQ(asked_waits(audio_, WaitKind::Stop), std::set<std::uint32_t>{24}) << "the fallback's tick";
  ASSERT_GE(audio_.scans.size(), 3u);
  for (std::size_t i = 1; i < audio_.scans.size(); ++i) {
    const std::uint64_t gap = audio_.scans[i] - audio_.scans[i - 1];
    // A fallback lasts 4500 ms, and its end is noticed within one 24 ms tick, so the next scan
    // comes 4500 to 4523 ms later.
    EXPECT_GE(gap, 4500u);
    EXPECT_LT(gap, 4500u + 24u);
  }
  // The status first, then bars from the meter, cleared at the end of each fallback.
  std::vector<bool> bars;
  for (const Observation& o : audio_.observed) {
    ASSERT_TRUE(o.levels == bars_for(0.5f) || all_zero(o.levels));
    bars.push_back(!all_zero(o.levels));
  }
  // The status first, then the meter's bars, then zeros at the end of each fallback, repeated for
  // every scan before the stop.
  EXPECT_EQ(bars, (std::vector<bool>{false, true, false, true, false, true, false}));
}

TEST_F(CaptureLoopTest, TheMeterFallbackFollowsThePeakAndEndsWhenItCannotBeRead) {
  play(worker_, 3, kYouTubeAppId);
  youtube_in_browser(0.5f);
  audio_.actions.emplace(kT0 + 100, [this] { audio_.endpoints[0].sessions[0].peak = 0.8f; });
  // Scheduled at fake times, so they run when the loop's waits carry the clock past them.
  audio_.actions.emplace(kT0 + 200, [this] { audio_.endpoints[0].sessions[0].peakReadable = false; });
  audio_.stopAt = kT0 + 1000;
  run();

  std::vector<BandLevels> levels;
  for (const Observation& o : audio_.observed) {
    // Skips the leading all-zero observations that announce the status.
    if (!levels.empty() || !all_zero(o.levels)) levels.push_back(o.levels);  // after the status announcement
  }
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels[0], bars_for(0.5f));
  EXPECT_EQ(levels[1], bars_for(0.8f));
  // The fallback ends by publishing zeros once the peak cannot be read.
  EXPECT_TRUE(all_zero(levels[2]));
  EXPECT_EQ(statuses(), (std::vector<MusicStatus>{MusicStatus::LevelMeter, MusicStatus::YouTubeMusicShared}))
      << "the next scan finds no readable meter";
}

TEST_F(CaptureLoopTest, ARefusedActivationFallsBackToTheMeterAndIsTriedAgainAfterTheFallback) {
  for (const ActivationOutcome outcome :
       {ActivationOutcome::Refused, ActivationOutcome::NoClient, ActivationOutcome::NeverCompletes}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    spotify_world(audio);
    audio.activations[kSpotifyPid] = outcome;
    // Leaves room for two activations: the first at 0, and the second after at least 4500 ms, or
    // 5300 ms for NeverCompletes.
    audio.stopAt = kT0 + 7000;
    run_capture_thread(worker, audio);

    ASSERT_EQ(audio.activationsBegun.size(), 2u);
    // NoClient also asks for an 800 ms wait, but its completion signals at once. Only
    // NeverCompletes spends the full 800 ms before the fallback starts.
    const std::uint64_t waited = outcome == ActivationOutcome::NeverCompletes ? 800 : 0;
    const std::uint64_t again = audio.activationsBegun[1].first - audio.activationsBegun[0].first;
    EXPECT_GE(again, waited + 4500);
    EXPECT_LT(again, waited + 4500 + 30);
    EXPECT_EQ(audio.streamsStarted, 0);
    EXPECT_EQ(asked_waits(audio, WaitKind::Activation),
              outcome == ActivationOutcome::Refused ? std::set<std::uint32_t>{} : std::set<std::uint32_t>{800});
    EXPECT_EQ(asked_waits(audio, WaitKind::Stop), std::set<std::uint32_t>{24});
    ASSERT_FALSE(audio.observed.empty());
    EXPECT_EQ(audio.observed[0].status, MusicStatus::LevelMeter);
    for (const Observation& o : audio.observed) EXPECT_EQ(o.status, MusicStatus::LevelMeter);
  }
}

struct RankCase {
  const char* name;
  std::vector<FakeEndpoint> endpoints;
  std::uint32_t chosen;
};

TEST_F(CaptureLoopTest, TheLoudestMatchingSessionIsChosenAndTiesKeepTheOneMetFirst) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RankCase cases[] = {
      {"equal peaks, one endpoint", {FakeEndpoint{{{kSpotifyPid, 0.5f}, {kOtherPid, 0.5f}}}}, kSpotifyPid},
      {"equal peaks, two endpoints",
       {FakeEndpoint{{{kSpotifyPid, 0.5f}}}, FakeEndpoint{{{kOtherPid, 0.5f}}}},
       kSpotifyPid},
      {"a louder later session", {FakeEndpoint{{{kSpotifyPid, 0.2f}, {kOtherPid, 0.7f}}}}, kOtherPid},
      {"a louder later endpoint", {FakeEndpoint{{{kSpotifyPid, 0.3f}}}, FakeEndpoint{{{kOtherPid, 0.4f}}}}, kOtherPid},
      {"a NaN peak is skipped", {FakeEndpoint{{{kSpotifyPid, nan}, {kOtherPid, 0.1f}}}}, kOtherPid},
      {"silence still counts", {FakeEndpoint{{{kSpotifyPid, 0.0f}}}}, kSpotifyPid},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    audio.processes[kSpotifyPid] = spotify_process();
    audio.processes[kOtherPid] = spotify_process();
    audio.endpoints = c.endpoints;
    // Refusing both activations makes the first activation attempt reveal the chosen session.
    audio.activations = {{kSpotifyPid, ActivationOutcome::Refused}, {kOtherPid, ActivationOutcome::Refused}};
    // Only the first pass matters here.
    audio.stopAt = kT0 + 50;
    run_capture_thread(worker, audio);
    ASSERT_FALSE(audio.activationsBegun.empty());
    EXPECT_EQ(audio.activationsBegun[0].second, c.chosen);
  }
}

TEST_F(CaptureLoopTest, TheScanLooksAtSixteenEndpointsAnd256SessionsEach) {
  struct Case {
    const char* name;
    std::size_t endpoints;
    std::size_t sessions;
    bool found;
  };
  for (const Case& c : {Case{"endpoint 16", 16, 1, true}, Case{"endpoint 17", 17, 1, false},
                        Case{"session 256", 1, 256, true}, Case{"session 257", 1, 257, false}}) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    audio.processes[kSpotifyPid] = spotify_process();
    audio.endpoints.resize(c.endpoints);
    // Default sessions have pid 0 and are skipped. The player's session is placed last in the last
    // endpoint, so it is found only if the limits reach it.
    for (FakeEndpoint& e : audio.endpoints) e.sessions.resize(c.sessions);  // pid 0: skipped
    audio.endpoints.back().sessions.back() = FakeSession{kSpotifyPid, 0.5f};
    audio.activations[kSpotifyPid] = ActivationOutcome::Refused;
    audio.stopAt = kT0 + 50;
    run_capture_thread(worker, audio);
    EXPECT_EQ(audio.activationsBegun.size(), c.found ? 1u : 0u);
  }
}

TEST_F(CaptureLoopTest, ACapturedPlayerIsAnalysedAndItsLevelsPublished) {
  play(worker_, 1, kSpotifyAppId);
  spotify_session();
  // Twelve events of 441 frames, every 10 ms from +20 to +130.
  const std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 12, 441, 10);
  audio_.bufferEvents.assign(events.begin(), events.end());
  audio_.stopAt = kT0 + 200;
  run();

  EXPECT_EQ(statuses(), std::vector<MusicStatus>{MusicStatus::IsolatedCapture});
  EXPECT_EQ(audio_.activationsBegun, (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{kT0, kSpotifyPid}}));
  // Each packet is released with the frame count it was read with.
  EXPECT_EQ(audio_.releasedFrames, std::vector<std::uint32_t>(12, 441u));
  EXPECT_EQ(asked_waits(audio_, WaitKind::Activation), std::set<std::uint32_t>{800});
  // Between buffer events the loop waits up to 80 ms for packets.
  EXPECT_EQ(asked_waits(audio_, WaitKind::Packets), std::set<std::uint32_t>{80});
  const std::optional<BandLevels> expected = analysed_levels(events);
  ASSERT_TRUE(expected.has_value());
  ASSERT_FALSE(all_zero(*expected));
  EXPECT_EQ(worker_.copy_levels(), *expected);
  EXPECT_EQ(audio_.streamsStopped, 1) << "the stop event ends the capture with Stop";
  EXPECT_EQ(worker_.status_word() & 0xFFFF, 4u) << "the thread leaves its status for stop() to reset";
}

TEST_F(CaptureLoopTest, AGapOf251MsPublishesZerosOnce) {
  struct Case {
    std::uint64_t emptyEventAfter;  // a buffer event with no packet this long after the last packet
    std::uint64_t zerosAfter;
  };
  // The gap is checked after every wake: an event at 251 ms finds it, one at 250 ms does
  // not, and the next 80 ms time-out does.
  for (const Case& c : {Case{250, 250 + 80}, Case{251, 251}}) {
    SCOPED_TRACE(c.emptyEventAfter);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    spotify_world(audio);
    std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 5, 441, 10);
    const std::uint64_t lastPacket = events.back().at;
    // An event with no packet wakes the loop without refreshing the gap timer.
    events.push_back({lastPacket + c.emptyEventAfter, {}});
    audio.bufferEvents.assign(events.begin(), events.end());
    // Far past both expected times, so the test also checks that nothing more is signalled before
    // the stop.
    audio.stopAt = lastPacket + 2000;
    run_capture_thread(worker, audio);

    std::vector<std::uint64_t> zeros;
    for (const Observation& o : audio.observed) {
      if (o.at > lastPacket && all_zero(o.levels)) zeros.push_back(o.at);
    }
    // With a 251 ms event, the wake itself finds the gap. With 250, the gap is found 80 ms later
    // at 330, on the next time-out.
    EXPECT_EQ(zeros, std::vector<std::uint64_t>{lastPacket + c.zerosAfter});
    EXPECT_EQ(audio.observed.back().at, lastPacket + c.zerosAfter) << "nothing signalled after the zeros";
  }
}

TEST_F(CaptureLoopTest, SilentPacketsAreAnalysedAsZeros) {
  for (const bool flagged : {true, false}) {
    SCOPED_TRACE(flagged ? "silent flag" : "no data");
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    spotify_world(audio);
    // One loud packet of 2048 frames at +20 makes non-zero levels to be replaced.
    std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 1, 2048, 10);
    // Continues the wave from frame 2048, so the packet would give loud levels if its samples were
    // used.
    FakePacket silent = tone(2048, 2048);  // loud samples that must not be heard
    if (flagged) {
      silent.flags = kBufferFlagSilent;
    } else {
      silent.nullData = true;
    }
    const std::uint64_t silentAt = kT0 + 60;
    events.push_back({silentAt, {silent}});
    audio.bufferEvents.assign(events.begin(), events.end());
    audio.stopAt = silentAt + 100;
    run_capture_thread(worker, audio);

    ASSERT_GE(audio.observed.size(), 2u);
    const Observation& loud = audio.observed[audio.observed.size() - 2];
    const Observation& quiet = audio.observed.back();
    EXPECT_FALSE(all_zero(loud.levels));
    EXPECT_TRUE(all_zero(quiet.levels));
    // The zeros come from the silent packet's own analysis at the packet's arrival time, not from
    // the gap check.
    EXPECT_EQ(quiet.at, silentAt) << "from the analysis, not from a gap";
    EXPECT_EQ(quiet.levels, *analysed_levels(events));
  }
}

TEST_F(CaptureLoopTest, SilentPacketsKeepTheGapTimerFresh) {
  play(worker_, 1, kSpotifyAppId);
  spotify_session();
  std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 1, 2048, 10);
  const std::uint64_t loudAt = events.back().at;
  // One silent frame every 200 ms: too few to reach an analysis, enough to show a stream.
  for (int i = 1; i <= 5; ++i) {
    FakePacket p;
    // One stereo frame of zeros per packet.
    p.samples = {0, 0};
    p.flags = kBufferFlagSilent;
    events.push_back({loudAt + 200u * i, {p}});
  }
  audio_.bufferEvents.assign(events.begin(), events.end());
  const std::uint64_t lastSilent = loudAt + 1000;
  // Stops 400 ms after the last silent packet, giving time for one gap to be detected.
  audio_.stopAt = lastSilent + 400;
  run();

  const std::vector<Observation> zeros = zero_observations_after(loudAt);
  ASSERT_EQ(zeros.size(), 1u);
  // The zeros appear only once 251 ms have passed after the last silent packet, and within one 80
  // ms time-out of that.
  EXPECT_GE(zeros[0].at, lastSilent + 251) << "no gap while silent packets come";
  EXPECT_LT(zeros[0].at, lastSilent + 251 + 80);
}

TEST_F(CaptureLoopTest, ACaptureFailureFallsBackToTheMeter) {
  struct Case {
    const char* name;
    std::function<void(FakeCoreAudio&, FakePacket&)> fail;
    // The number of Stop calls expected; the stream is never stopped when it never started.
    int stops;
  };
  const Case cases[] = {
      {"the stream does not start", [](FakeCoreAudio& a, FakePacket&) { a.streamStarts = false; }, 0},
      {"packet size", [](FakeCoreAudio&, FakePacket& p) { p.sizeResult = kFail; }, 1},
      {"buffer", [](FakeCoreAudio&, FakePacket& p) { p.getResult = kFail; }, 1},
      {"release", [](FakeCoreAudio&, FakePacket& p) { p.releaseResult = kFail; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MediaWorker worker(MediaWorkerPlatform{nullptr, nullptr, no_media_session_ops()});
    play(worker, 1, kSpotifyAppId);
    FakeCoreAudio audio(worker);
    spotify_world(audio);
    FakePacket packet = tone(441, 0);
    c.fail(audio, packet);
    audio.bufferEvents = {{kT0 + 20, {packet}}};
    audio.stopAt = kT0 + 1000;
    run_capture_thread(worker, audio);

    std::vector<MusicStatus> seen;
    for (const Observation& o : audio.observed) {
      if (seen.empty() || seen.back() != o.status) seen.push_back(o.status);
    }
    EXPECT_EQ(seen, (std::vector<MusicStatus>{MusicStatus::IsolatedCapture, MusicStatus::LevelMeter}));
    EXPECT_EQ(audio.streamsStopped, c.stops);
    // The meter fallback publishes the session's 0.5 peak as bars.
    EXPECT_TRUE(std::any_of(audio.observed.begin(), audio.observed.end(),
                            [](const Observation& o) { return o.levels == bars_for(0.5f); }));
  }
}

TEST_F(CaptureLoopTest, PausingThePlayerEndsTheCaptureAtTheNextCheckWithoutTheMeter) {
  play(worker_, 1, kSpotifyAppId);
  spotify_session();
  const std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 6, 441, 10);
  audio_.bufferEvents.assign(events.begin(), events.end());
  pause_at(kT0 + 200);
  audio_.stopAt = kT0 + 1000;
  run();

  EXPECT_EQ(statuses(), (std::vector<MusicStatus>{MusicStatus::IsolatedCapture, MusicStatus::WaitingForPlayer}));
  EXPECT_EQ(audio_.streamsStopped, 1);
  for (const Observation& o : audio_.observed) {
    if (o.status == MusicStatus::WaitingForPlayer) {
      // The pause is noticed within one 80 ms packet wait, and zeros are published with the new
      // status.
      EXPECT_LE(o.at, kT0 + 200 + 80);
      EXPECT_TRUE(all_zero(o.levels));
      break;
    }
  }
  // After the capture ends, no target is set, so no further scan runs.
  EXPECT_EQ(audio_.scans.size(), 1u) << "the next passes see no target";
}

TEST_F(CaptureLoopTest, APlayerProcessThatEndsEndsTheCaptureWithoutTheMeter) {
  play(worker_, 1, kSpotifyAppId);
  spotify_session();
  const std::vector<FakeBufferEvent> events = tone_events(kT0 + 20, 6, 441, 10);
  audio_.bufferEvents.assign(events.begin(), events.end());
  audio_.actions.emplace(kT0 + 200, [this] {
    audio_.processes[kSpotifyPid].running = false;
    audio_.endpoints[0].sessions[0].active = false;
  });
  audio_.stopAt = kT0 + 1000;
  run();

  EXPECT_EQ(statuses(), (std::vector<MusicStatus>{MusicStatus::IsolatedCapture, MusicStatus::WaitingForPlayer}));
  EXPECT_EQ(audio_.streamsStopped, 1);
  ASSERT_GE(audio_.scans.size(), 2u);
  // The capture ends and the loop rescans within one 80 ms packet wait of the process ending.
  EXPECT_LE(audio_.scans[1], kT0 + 200 + 80);
}

}  // namespace
}  // namespace orvel
