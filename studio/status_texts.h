// The engine status poll's rules: which of the engine's registered messages to ask, and
// how their reply values become the engine status text, the display size, the session
// palette and the preview's player kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvel {

// The five messages, asked in this order when asked at all.
enum class EngineMessage { DisplayPixels, BackgroundStatus, Stats, SessionPalette, MusicStatus };

struct EngineReplies {
  std::uint32_t displayPixels = 0;                // a failed call reads as 0
  std::optional<std::uint32_t> backgroundStatus;  // nothing: no engine or a failed call
  std::uint32_t stats = 0;                        // a failed call reads as 0
  std::optional<std::uint32_t> sessionPalette;    // nothing: not asked or a failed call
  std::uint32_t musicStatus = 0;                  // a failed call or no question reads as 0
};

// What the poll knows of the studio.
struct StatusPollContext {
  std::int32_t page = 0;  // 3 is the Music page
  bool dynamic = false;   // the draft's Dynamic
  bool showCover = false;
  bool musicConsent = false;        // has_music_consent(); only the Music page reads it
  std::int32_t sessionPalette = 0;  // the studio's current values
  std::int32_t playerKind = 1;
};

// Stats is asked while the live layer is attached (bit 8) and animation not paused (bit 10).
[[nodiscard]] bool wants_stats(std::uint32_t backgroundStatus);

// The palette only matters in the dynamic colour mode, and only a current engine has one.
[[nodiscard]] bool wants_session_palette(const StatusPollContext& context, std::uint32_t backgroundStatus);

// The music state is shown on the Music page and picks the preview's demo cover.
[[nodiscard]] bool wants_music_status(const StatusPollContext& context);

// ask(EngineMessage) -> std::optional<std::uint32_t>: the reply's low 32 bits, or nothing
// when there is no engine window, the message was not registered or the call failed.
template <class Ask>
[[nodiscard]] EngineReplies gather_engine_replies(const StatusPollContext& context, Ask&& ask) {
  EngineReplies replies;
  replies.displayPixels = ask(EngineMessage::DisplayPixels).value_or(0);
  replies.backgroundStatus = ask(EngineMessage::BackgroundStatus);
  if (replies.backgroundStatus) {
    if (wants_stats(*replies.backgroundStatus)) replies.stats = ask(EngineMessage::Stats).value_or(0);
    if (wants_session_palette(context, *replies.backgroundStatus)) {
      replies.sessionPalette = ask(EngineMessage::SessionPalette);
    }
  }
  if (wants_music_status(context)) replies.musicStatus = ask(EngineMessage::MusicStatus).value_or(0);
  return replies;
}

struct DisplaySize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const DisplaySize&) const = default;
};

struct EngineStatusOutcome {
  std::wstring text;
  // The engine's display when it reported both halves; else use the primary monitor's.
  std::optional<DisplaySize> engineDisplay;
  std::optional<std::int32_t> sessionPalette;  // set only when it changed
  std::optional<std::int32_t> playerKind;      // set only when it changed
};

[[nodiscard]] EngineStatusOutcome engine_status_outcome(const StatusPollContext& context, const EngineReplies& replies);

}  // namespace orvel
