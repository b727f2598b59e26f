// The engine's web-audio receiver over a stand-in of the engine's sender fields: who
// may register, which packets count, the 12 ms pacing, the audibility window and the
// drop of a silent sender.
#include "music/web_audio_receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/control_replies.h"
#include "engine/housekeeping_rules.h"
#include "music/band_levels.h"

namespace orvel {
namespace {

using Window = std::uintptr_t;

// The engine's sender fields and its music flag, nothing else.
struct Engine {
  // Zero means no sender is registered; a bye or forget_web_sender puts both this and webSenderPid
  // back to 0, as the bye test checks.
  Window webSenderWindow = 0;
  std::uint32_t webSenderPid = 0;
  // Hello sets this shared track, and another host's hello replaces it. It is the only
  // registration state that the refusal tests compare by pointer.
  std::shared_ptr<const Track> webTrack;
  BandLevels webLevels{};
  // Hello sets this to its own time. A levels packet moves it only when it is applied, so it is
  // both the 12 ms pacing reference and the input to web_sender_silent.
  std::uint64_t webPacketTick = 0;
  // This is the time of the last applied levels packet with some band above 0.004. It stays 0
  // after a hello, so audible() is false until loud levels arrive.
  std::uint64_t webLevelsTick = 0;
  // Any zero value makes the receiver refuse hellos and levels alike.
  std::uint8_t mediaRunning = 1;
};

constexpr Window kHostWindow = 0x1000;
constexpr std::uint32_t kHostPid = 4242;
constexpr Window kOtherWindow = 0x2000;
constexpr std::uint32_t kOtherPid = 5151;
constexpr Window kEngineWindow = 0x4000;  // the receiver's own control window
constexpr std::uint32_t kEnginePid = 6060;
// All ticks are milliseconds added to this start, e.g. kStart + 20 is 20 ms after the hello.
constexpr std::uint64_t kStart = 1000000;

// What the system would say: each window belongs to its process, which processes run
// the engine's executable (the engine itself does), and which one is the engine.
struct System {
  // reusedByEngine is tested first, so setting it to kHostWindow makes the host's handle report
  // the engine's pid. Unknown windows such as 0x3000 report pid 0.
  static std::uint32_t window_process(Window window) {
    if (window == reusedByEngine) return kEnginePid;
    if (window == kHostWindow) return kHostPid;
    if (window == kOtherWindow) return kOtherPid;
    if (window == kEngineWindow) return kEnginePid;
    return 0;
  }
  // The engine's own pid always counts as the engine executable. Any other pid answers by the two
  // flags below: hostIsEngine for kHostPid, otherIsEngine for everything else.
  static bool runs_engine_executable(std::uint32_t pid) {
    if (pid == kEnginePid) return true;
    return pid == kHostPid ? hostIsEngine : otherIsEngine;
  }
  static std::uint32_t own_process() { return kEnginePid; }
  static inline bool hostIsEngine = true;
  static inline bool otherIsEngine = true;
  // A handle the system gave to a window of the engine's own process after the
  // window it named went away.
  static inline Window reusedByEngine = 0;
};
// The receiver gets the system only through these three functions, in this order: window owner,
// executable check, own process.
constexpr WebSenderQueries<Window> kQueries{&System::window_process, &System::runs_engine_executable,
                                            &System::own_process};

WebAudioPacket packet(WebAudioKind kind, std::uint8_t level = 0, std::uint32_t pid = kHostPid,
                      std::uint8_t source = 3) {
  WebAudioPacket p;
  p.senderPid = pid;
  p.kind = kind;
  p.source = source;
  p.levels.fill(level);
  return p;
}

class WebAudioReceiverTest : public ::testing::Test {
 protected:
  // The System flags are static inline and outlive each test, so every test starts from the same
  // answers.
  void SetUp() override {
    System::hostIsEngine = true;
    System::otherIsEngine = true;
    System::reusedByEngine = 0;
  }

  // The packet goes through the real encoding and the expected tag. The return value is the
  // receiver's answer, which is true even for a paced-out levels packet.
  bool send(const WebAudioPacket& p, std::uint64_t now, Window from = kHostWindow) {
    const WebAudioPacketBytes bytes = encode_web_audio_packet(p);
    return receive_web_audio(engine, from, kWebAudioTag, bytes.data(), bytes.size(), now, kQueries);
  }
  bool audible(std::uint64_t now) const { return web_audio_audible(engine.webLevelsTick, now); }
  // ASSERT_TRUE here only leaves this helper, so the caller keeps running after a missing track.
  void expect_registered(Window window, std::uint32_t pid, PlayerKind kind, const std::string& what) const {
    EXPECT_EQ(engine.webSenderWindow, window) << what;
    EXPECT_EQ(engine.webSenderPid, pid) << what;
    ASSERT_TRUE(engine.webTrack) << what;
    EXPECT_EQ(engine.webTrack->playerKind, kind) << what;
  }

  Engine engine;
};

// Source 3 is registered as YouTubeMusic and source 1 as Spotify (see the replacement test). A
// hello brings no cover, hence no pixels and accent 0.
TEST_F(WebAudioReceiverTest, AHelloFromTheEnginesOwnExecutableRegistersAPixellessTrack) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  expect_registered(kHostWindow, kHostPid, PlayerKind::YouTubeMusic, "hello");
  EXPECT_FALSE(engine.webTrack->has_pixels());
  EXPECT_EQ(engine.webTrack->accent, 0u);
  EXPECT_EQ(engine.webPacketTick, kStart);
  EXPECT_EQ(engine.webLevelsTick, 0u);
  EXPECT_FALSE(audible(kStart)) << "a hello carries no levels";
}

TEST_F(WebAudioReceiverTest, RefusedHellosLeaveTheRegisteredSenderInPlace) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  const auto registeredTrack = engine.webTrack;
  const struct {
    const char* what;
    Window from;
    std::uint32_t pid;
    bool otherIsEngine;
    bool mediaRunning;
  } cases[] = {
      {"the window belongs to another process", kOtherWindow, kHostPid, true, true},
      {"the packet names another process than the window's", kHostWindow, kOtherPid, true, true},
      {"another executable (or another copy in another folder)", kOtherWindow, kOtherPid, false, true},
      {"a window no process owns", 0x3000, 7, true, true},
      {"the engine's own window and process", kEngineWindow, kEnginePid, true, true},
      {"the engine's own process from a host's window", kHostWindow, kEnginePid, true, true},
      {"music input off", kOtherWindow, kOtherPid, true, false},
      {"no sender window", 0, kOtherPid, true, true},
  };
  // The flags are not restored between cases. otherIsEngine is false only for the third case, and
  // mediaRunning is false only for "music input off"; each following case sets them back.
  for (const auto& c : cases) {
    System::otherIsEngine = c.otherIsEngine;
    engine.mediaRunning = c.mediaRunning;
    // All refused hellos come 100 ms after the registration and carry source 1, so a wrongly
    // accepted one would show as a Spotify track and a moved webPacketTick.
    EXPECT_FALSE(send(packet(WebAudioKind::Hello, 0, c.pid, 1), kStart + 100, c.from)) << c.what;
    expect_registered(kHostWindow, kHostPid, PlayerKind::YouTubeMusic, c.what);
    EXPECT_EQ(engine.webTrack, registeredTrack) << c.what;
    EXPECT_EQ(engine.webPacketTick, kStart) << c.what;
  }
}

// Each refusal alone must leave no track, because the second hello comes at the same tick after
// the first one failed.
TEST_F(WebAudioReceiverTest, AHelloWhileMusicIsOffOrFromAnotherExecutableIsRefused) {
  engine.mediaRunning = 0;
  EXPECT_FALSE(send(packet(WebAudioKind::Hello), kStart));
  engine.mediaRunning = 1;
  System::hostIsEngine = false;
  EXPECT_FALSE(send(packet(WebAudioKind::Hello), kStart));
  EXPECT_FALSE(engine.webTrack);
  EXPECT_EQ(engine.webSenderWindow, 0u);
}

TEST_F(WebAudioReceiverTest, AnotherHostsHelloReplacesTheSender) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 200), kStart + 20));
  ASSERT_TRUE(audible(kStart + 20));
  // This sender's levels were audible a moment ago. The new hello clears them and their tick, so
  // audibility drops at once.
  ASSERT_TRUE(send(packet(WebAudioKind::Hello, 0, kOtherPid, 1), kStart + 30, kOtherWindow));
  expect_registered(kOtherWindow, kOtherPid, PlayerKind::Spotify, "second host");
  EXPECT_EQ(engine.webLevels, BandLevels{}) << "the first host's levels go with it";
  EXPECT_FALSE(audible(kStart + 30));
  // 20 ms have passed since the replacement, more than the 12 ms pacing, so the refusal can only
  // come from the changed sender.
  EXPECT_FALSE(send(packet(WebAudioKind::Levels, 200), kStart + 50)) << "the first host is no longer heard";
}

TEST_F(WebAudioReceiverTest, LevelsAndByeOnlyFromTheRegisteredWindowProcessAndSource) {
  EXPECT_FALSE(send(packet(WebAudioKind::Levels, 200), kStart)) << "nobody registered";
  EXPECT_FALSE(send(packet(WebAudioKind::Bye), kStart)) << "nobody registered";
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  const struct {
    const char* what;
    WebAudioPacket p;
    Window from;
    // When true, the host's window handle reports the engine's pid, so the window no longer
    // belongs to the registered process even though the packet names it.
    bool hostWindowNowTheEngines = false;
  } refused[] = {
      {"levels with another process id", packet(WebAudioKind::Levels, 200, kOtherPid), kHostWindow},
      {"levels with another source", packet(WebAudioKind::Levels, 200, kHostPid, 2), kHostWindow},
      {"levels from another window", packet(WebAudioKind::Levels, 200), kOtherWindow},
      {"bye with another source", packet(WebAudioKind::Bye, 0, kHostPid, 1), kHostWindow},
      {"bye from another window", packet(WebAudioKind::Bye), kOtherWindow},
      {"levels from the engine's own window", packet(WebAudioKind::Levels, 200, kEnginePid), kEngineWindow},
      {"bye from the engine's own window", packet(WebAudioKind::Bye, 0, kEnginePid), kEngineWindow},
      // Everything else matches the registered host: only the window's owner tells.
      {"levels from the host's window handle, now a window of the engine's", packet(WebAudioKind::Levels, 200),
       kHostWindow, true},
      {"bye from the host's window handle, now a window of the engine's", packet(WebAudioKind::Bye), kHostWindow, true},
  };
  // Each case arrives 100 ms after the hello, well past the pacing, so only the sender checks can
  // refuse it.
  for (const auto& c : refused) {
    System::reusedByEngine = c.hostWindowNowTheEngines ? kHostWindow : 0;
    EXPECT_FALSE(send(c.p, kStart + 100, c.from)) << c.what;
    expect_registered(kHostWindow, kHostPid, PlayerKind::YouTubeMusic, c.what);
    EXPECT_EQ(engine.webLevels, BandLevels{}) << c.what;
    EXPECT_EQ(engine.webPacketTick, kStart) << c.what;
  }
  System::reusedByEngine = 0;
  // Even the registered sender's levels are refused once music input is off.
  engine.mediaRunning = 0;
  EXPECT_FALSE(send(packet(WebAudioKind::Levels, 200), kStart + 100)) << "music input off";
}

TEST_F(WebAudioReceiverTest, PacketsOfAnotherTagOrSizeAreRefused) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  const WebAudioPacketBytes bytes = encode_web_audio_packet(packet(WebAudioKind::Levels, 200));
  EXPECT_FALSE(
      receive_web_audio(engine, kHostWindow, kWebAudioTag + 1, bytes.data(), bytes.size(), kStart + 20, kQueries));
  EXPECT_FALSE(receive_web_audio(engine, kHostWindow, kWebAudioTag, bytes.data(), 39, kStart + 20, kQueries));
  EXPECT_FALSE(receive_web_audio(engine, kHostWindow, kWebAudioTag, nullptr, 40, kStart + 20, kQueries));
  EXPECT_EQ(engine.webLevels, BandLevels{});
}

// Packets arrive 10 ms apart after the hello at kStart. At +10, 10 < 12 is ignored; at +20 the
// level is applied and the reference moves; at +30 it is ignored again; and so on. Hence only the
// even ones apply.
TEST_F(WebAudioReceiverTest, LevelsAreAppliedAtMostOncePer12Milliseconds) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  // A packet every 10 ms, each with its own level: every second one is applied.
  std::vector<int> applied;
  for (int i = 1; i <= 8; ++i) {
    const auto level = static_cast<std::uint8_t>(10 * i);
    EXPECT_TRUE(send(packet(WebAudioKind::Levels, level), kStart + 10 * i)) << "answered 1 either way";
    // The level is compared as byte / 255 to show exactly which packet's bands are now stored.
    if (engine.webLevels[0] == level / 255.0f) applied.push_back(i);
  }
  EXPECT_EQ(applied, (std::vector<int>{2, 4, 6, 8}));
  EXPECT_EQ(engine.webPacketTick, kStart + 80);

  // +91 is 11 ms after the last applied +80, so it is ignored; +92 is exactly 12 ms and is
  // applied.
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 1), kStart + 91));
  EXPECT_EQ(engine.webPacketTick, kStart + 80) << "11 ms later";
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 1), kStart + 92));
  EXPECT_EQ(engine.webPacketTick, kStart + 92) << "12 ms later";
}

// 1/255 is about 0.0039, just under the threshold. 2/255 is about 0.0078, so one band of it is
// enough.
TEST_F(WebAudioReceiverTest, OnlyABandAbove0004MakesTheSourceAudibleFor550Milliseconds) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 1), kStart + 20));
  EXPECT_FLOAT_EQ(engine.webLevels[31], 1 / 255.0f) << "applied";
  EXPECT_FALSE(audible(kStart + 20)) << "1/255 is below 0.004";

  WebAudioPacket one = packet(WebAudioKind::Levels, 0);
  one.levels[17] = 2;
  ASSERT_TRUE(send(one, kStart + 40));
  EXPECT_EQ(engine.webLevelsTick, kStart + 40);
  // Silent packets keep coming, but only loud ones keep it audible.
  for (std::uint64_t t = kStart + 60; t <= kStart + 600; t += 20) ASSERT_TRUE(send(packet(WebAudioKind::Levels), t));
  EXPECT_TRUE(audible(kStart + 40 + 549));
  EXPECT_FALSE(audible(kStart + 40 + 550));
  EXPECT_TRUE(engine.webTrack) << "still registered while packets come";
}

TEST_F(WebAudioReceiverTest, ByeForgetsTheSenderAndItsAudibilityAtOnce) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 200), kStart + 20));
  ASSERT_TRUE(send(packet(WebAudioKind::Bye), kStart + 25));
  EXPECT_FALSE(audible(kStart + 25));
  EXPECT_FALSE(engine.webTrack);
  EXPECT_EQ(engine.webSenderWindow, 0u);
  EXPECT_EQ(engine.webSenderPid, 0u);
  EXPECT_EQ(engine.webLevels, BandLevels{});
  EXPECT_FALSE(send(packet(WebAudioKind::Levels, 200), kStart + 50)) << "must greet again";
}

TEST_F(WebAudioReceiverTest, ASenderSilentFor1501MillisecondsIsDroppedAndItsNextPacketRefused) {
  ASSERT_TRUE(send(packet(WebAudioKind::Hello), kStart));
  // This applied packet moves webPacketTick to +1500, which restarts the silence count.
  ASSERT_TRUE(send(packet(WebAudioKind::Levels, 200), kStart + 1500));
  // At kStart + 3000 exactly 1500 ms have passed, which is not yet silent; 1501 is.
  EXPECT_FALSE(web_sender_silent(kStart + 3000, engine.webPacketTick)) << "a packet every 1.5 s keeps it";
  // What the housekeeping timer does at its next tick.
  const std::uint64_t tick = kStart + 1500 + 1501;
  ASSERT_TRUE(web_sender_silent(tick, engine.webPacketTick));
  // The receiver does not drop the sender itself; the caller must forget it once web_sender_silent
  // says so.
  forget_web_sender(engine);
  EXPECT_FALSE(send(packet(WebAudioKind::Levels, 200), tick + 10));
  EXPECT_TRUE(send(packet(WebAudioKind::Hello), tick + 20)) << "the host may greet again";
}

}  // namespace
}  // namespace orvel
