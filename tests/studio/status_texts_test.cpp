/*
 * Checks how the studio turns engine replies into its status line and into changes to its own
 * state. A poll runs in two steps: gather_engine_replies asks a callable engine for the messages
 * the StatusPollContext calls for, and engine_status_outcome turns those replies into text plus an
 * optional player kind, session palette and display size, where an empty optional means nothing
 * changed. ScriptedEngine stands in for the callable and records every request, so tests can check
 * which messages a given context leads to.
 */
#include "studio/status_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace orvel {
namespace {

// On this page the status shows the music state instead of the background state.
constexpr std::int32_t kMusicPage = 3;

// A stand-in engine: the replies it gives, by message; a missing entry is a failed call.
struct ScriptedEngine {
  std::map<EngineMessage, std::uint32_t> replies;
  std::vector<EngineMessage> asked;

  std::optional<std::uint32_t> operator()(EngineMessage m) {
    // Records every request in order, failed ones included.
    asked.push_back(m);
    const auto it = replies.find(m);
    if (it == replies.end()) return std::nullopt;
    return it->second;
  }
};

EngineStatusOutcome poll(const StatusPollContext& context, ScriptedEngine& engine) {
  return engine_status_outcome(context, gather_engine_replies(context, engine));
}

struct TextCase {
  const char* what;
  std::map<EngineMessage, std::uint32_t> replies;
  std::wstring text;
};

TEST(EngineStatusText, FollowsTheEnginesReplies) {
  using enum EngineMessage;
  // Stats packs frames per second in its high 16 bits and the refresh rate in its low 16: (143 <<
  // 16) | 144 reads as 144 Hz / 143 FPS. A Stats of 75 carries no frames, so only the rate shows,
  // and a failed Stats reads as 0 Hz.
  const std::vector<TextCase> cases = {
      {"no engine", {}, L"Live engine is idle. Apply to start it."},
      {"an engine older than the studio",
       {{BackgroundStatus, 0}},
       L"An earlier Orvel is open. Exit it from the tray to upgrade."},
      {"restored, attached, with frames",
       {{BackgroundStatus, 0x104}, {Stats, (143u << 16) | 144u}},
       L"Windows background restored. Desktop 144 Hz / 143 FPS submitted."},
      {"still frame set, not attached, sign-in failed",
       {{BackgroundStatus, 0x203}},
       L"Orvel still is set as the Windows background. Waiting for Explorer's live layer. "
       L"Sign-in registration failed."},
      {"failed pass, attached, sign-in failed, frames",
       {{BackgroundStatus, 0x305}, {Stats, (30u << 16) | 60u}},
       L"Windows could not set or restore the background. Desktop 60 Hz / 30 FPS submitted. "
       L"Sign-in registration failed."},
      {"attached without frames",
       {{BackgroundStatus, 0x102}, {Stats, 75}},
       L"Updating the Windows background. Desktop 75 Hz."},
      {"attached, Stats failed", {{BackgroundStatus, 0x104}}, L"Windows background restored. Desktop 0 Hz."},
      {"attached and paused",
       {{BackgroundStatus, 0x503}, {Stats, 60}},
       L"Orvel still is set as the Windows background. Live animation is paused."},
      {"no pass yet", {{BackgroundStatus, 0x001}}, L"Waiting for Windows desktop."},
      {"unknown low byte", {{BackgroundStatus, 0x009}}, L"Waiting for Windows desktop."},
  };
  for (const TextCase& c : cases) {
    ScriptedEngine engine{c.replies};
    EXPECT_EQ(poll({}, engine).text, c.text) << c.what;
  }
}

TEST(EngineStatusText, AsksStatsOnlyWhileTheLiveLayerAnimates) {
  using enum EngineMessage;
  struct Case {
    std::optional<std::uint32_t> background;
    bool asksStats;
  };
  for (const Case c :
       {Case{std::nullopt, false}, Case{0, false}, Case{0x004, false}, Case{0x104, true}, Case{0x504, false}}) {
    ScriptedEngine engine;
    if (c.background) engine.replies[BackgroundStatus] = *c.background;
    (void)poll({}, engine);
    const bool askedStats = std::find(engine.asked.begin(), engine.asked.end(), Stats) != engine.asked.end();
    EXPECT_EQ(askedStats, c.asksStats) << (c.background ? *c.background : 0xFFFFFFFFu);
  }
}

TEST(EngineStatusText, MusicPageShowsTheMusicStateAndConsent) {
  using enum EngineMessage;
  struct Case {
    std::optional<std::uint32_t> music;  // nothing: no engine
    bool consent;
    std::wstring text;
  };
  // Replies of 1 and 8 and a missing reply all read as paused or disabled, and without consent the
  // consent sentence replaces any reply.
  const std::vector<Case> cases = {
      {0x30007, true, L"Responding to audio from one selected browser tab."},
      {2, true, L"Waiting for a supported player to play music."},
      {3, true, L"Windows media sessions are unavailable."},
      {0x10004, true, L"Responding to audio isolated to the active player."},
      {0x20005, true, L"Responding to the active player's isolated level meter."},
      {0x30006, true, L"YouTube Music is visible, but its audio is shared with the browser."},
      {1, true, L"Music access is paused or disabled."},
      {8, true, L"Music access is paused or disabled."},
      {std::nullopt, true, L"Music access is paused or disabled."},
      {0x10004, false, L"Installation consent is required for media access."},
  };
  for (const Case& c : cases) {
    ScriptedEngine engine;
    engine.replies[BackgroundStatus] = 0x104;
    if (c.music) engine.replies[MusicStatus] = *c.music;
    StatusPollContext context;
    context.page = kMusicPage;
    context.musicConsent = c.consent;
    EXPECT_EQ(poll(context, engine).text, c.text);
  }
}

TEST(EngineStatusPoll, PlayerKindComesFromTheMusicReplyOnTheMusicPageOrWithTheWidget) {
  using enum EngineMessage;
  struct Case {
    std::int32_t page;
    bool showCover;
    std::optional<std::uint32_t> music;
    std::int32_t current;
    std::optional<std::int32_t> changed;
  };
  // The high 16 bits of the music reply give the kind, so 0x30007 gives 3. With no kind (2), a
  // kind past 3 (0x40002) or no reply at all, the kind falls back to 1. The outcome holds a kind
  // only when it differs from the current one, and off the Music page only while the widget is
  // shown.
  const std::vector<Case> cases = {
      {kMusicPage, false, 0x30007, 1, 3},
      {kMusicPage, false, 2, 3, 1},             // no kind in the reply: Spotify
      {kMusicPage, false, 0x40002, 2, 1},       // a kind beyond the three players
      {kMusicPage, false, std::nullopt, 2, 1},  // no engine answered
      {0, true, 0x20004, 1, 2},
      {0, true, 0x20004, 2, std::nullopt},   // unchanged
      {0, false, 0x20004, 1, std::nullopt},  // not asked
  };
  for (const Case& c : cases) {
    ScriptedEngine engine;
    if (c.music) engine.replies[MusicStatus] = *c.music;
    StatusPollContext context;
    context.page = c.page;
    context.showCover = c.showCover;
    context.musicConsent = true;
    context.playerKind = c.current;
    EXPECT_EQ(poll(context, engine).playerKind, c.changed) << c.page << " " << c.showCover;
  }
}

TEST(EngineStatusPoll, SessionPaletteOnlyInTheDynamicModeAndOnlyWhenItChanges) {
  using enum EngineMessage;
  struct Case {
    bool dynamic;
    std::uint32_t background;
    std::optional<std::uint32_t> palette;
    std::optional<std::int32_t> changed;
  };
  // With a current palette of 0, reply 3 gives 2, while 1, 6, 0 and no reply give no change;
  // outside the dynamic mode, or with a background status of 0, nothing changes.
  const std::vector<Case> cases = {
      {true, 0x104, 3, 2},
      {true, 0x104, 1, std::nullopt},
      {true, 0x104, 6, std::nullopt},
      {true, 0x104, 0, std::nullopt},
      {true, 0, 3, std::nullopt},
      {true, 0x104, std::nullopt, std::nullopt},
      {false, 0x104, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    ScriptedEngine engine;
    engine.replies[BackgroundStatus] = c.background;
    if (c.palette) engine.replies[SessionPalette] = *c.palette;
    StatusPollContext context;
    context.dynamic = c.dynamic;
    context.sessionPalette = 0;
    EXPECT_EQ(poll(context, engine).sessionPalette, c.changed);
  }
}

TEST(EngineStatusPoll, DisplaySizeNeedsBothHalves) {
  using enum EngineMessage;
  struct Case {
    std::optional<std::uint32_t> reply;
    std::optional<DisplaySize> size;
  };
  // The reply holds the width in its low 16 bits and the height in its high 16, so (1440 << 16) |
  // 2560 is 2560 by 1440; a zero in either half gives no size.
  const std::vector<Case> cases = {
      {(1440u << 16) | 2560u, DisplaySize{2560, 1440}},
      {2560u, std::nullopt},
      {1440u << 16, std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ScriptedEngine engine;
    if (c.reply) engine.replies[DisplayPixels] = *c.reply;
    EXPECT_EQ(poll({}, engine).engineDisplay, c.size);
  }
}

}  // namespace
}  // namespace orvel
