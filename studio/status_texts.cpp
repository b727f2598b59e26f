/*
 * Turns the engine's raw reply values into what the studio shows. The wants_ tests decide which
 * messages gather_engine_replies asks, and engine_status_outcome reads the gathered replies. It
 * splits packed 16-bit halves into the display size, stats and player kind, and maps the
 * background status to the status text. On the Music page it replaces that text with the music
 * state, and it returns the palette and player kind only when they differ from the studio's
 * current values.
 */
#include "studio/status_texts.h"

#include <array>
#include <string_view>

#include "settings/program_names.h"
#include "studio/page_tables.h"

namespace orvel {
namespace {

constexpr std::uint32_t kStillFrameSet = 3;  // low byte: background status + 1

// Together with high_word, splits a 32-bit reply into its two 16-bit halves.
std::uint32_t low_word(std::uint32_t v) { return v & 0xFFFF; }
std::uint32_t high_word(std::uint32_t v) { return v >> 16; }

// Texts by reply code, the first entry for code 2; other codes get the fallback.
constexpr std::array<std::wstring_view, 4> kBackgroundTexts = {
    L"Updating the Windows background.",
    L"Orvel still is set as the Windows background.",
    L"Windows background restored.",
    L"Windows could not set or restore the background.",
};
constexpr std::wstring_view kNoPassYetText = L"Waiting for Windows desktop.";

constexpr std::array<std::wstring_view, 6> kMusicTexts = {
    L"Waiting for a supported player to play music.",
    L"Windows media sessions are unavailable.",
    L"Responding to audio isolated to the active player.",
    L"Responding to the active player's isolated level meter.",
    L"YouTube Music is visible, but its audio is shared with the browser.",
    L"Responding to audio from one selected browser tab.",
};
constexpr std::wstring_view kMusicOffText = L"Music access is paused or disabled.";

template <std::size_t N>
std::wstring_view text_for(std::uint32_t code, const std::array<std::wstring_view, N>& texts,
                           std::wstring_view fallback) {
  // Codes start at 2, so code 2 is entry 0; codes 0 and 1 and any past the table, e.g. 6 for the
  // four background texts, take the fallback. The code >= 2 test comes first, so code - 2 cannot
  // wrap.
  return code >= 2 && code - 2 < N ? texts[code - 2] : fallback;
}

std::wstring engine_text(const EngineReplies& replies) {
  // No reply means no engine answered or the call failed.
  if (!replies.backgroundStatus) return L"Live engine is idle. Apply to start it.";
  const std::uint32_t status = *replies.backgroundStatus;
  // Status 0 is handled before the low byte is read, so it never reaches the text tables.
  if (status == 0) return L"An earlier Orvel is open. Exit it from the tray to upgrade.";

  const std::uint32_t lowByte = status & 0xFF;
  std::wstring text(text_for(lowByte, kBackgroundTexts, kNoPassYetText));
  if (status & kLiveLayerAttached) {
    if (status & kEnginePaused) {
      text += L" Live animation is paused.";
    } else {
      // The stats reply packs the refresh rate low and the submitted frames high; e.g. 0x0078003C
      // reads as 60 Hz / 120 FPS.
      text += L" Desktop " + std::to_wstring(low_word(replies.stats)) + L" Hz";
      if (high_word(replies.stats) != 0) text += L" / " + std::to_wstring(high_word(replies.stats)) + L" FPS submitted";
      text += L".";
    }
  } else if (lowByte == kStillFrameSet) {
    text += L" Waiting for Explorer's live layer.";
  }
  // Appended whatever the other bits say.
  if (status & kRunValueWriteFailed) text += L" Sign-in registration failed.";
  return text;
}

}  // namespace

bool wants_stats(std::uint32_t backgroundStatus) {
  return (backgroundStatus & kLiveLayerAttached) != 0 && (backgroundStatus & kEnginePaused) == 0;
}

bool wants_session_palette(const StatusPollContext& context, std::uint32_t backgroundStatus) {
  // Status 0 is excluded, the same value engine_text reports as an earlier engine.
  return context.dynamic && backgroundStatus != 0;
}

bool wants_music_status(const StatusPollContext& context) { return context.page == kMusicPage || context.showCover; }

EngineStatusOutcome engine_status_outcome(const StatusPollContext& context, const EngineReplies& replies) {
  EngineStatusOutcome outcome;
  const std::uint32_t width = low_word(replies.displayPixels);
  const std::uint32_t height = high_word(replies.displayPixels);
  // e.g. 0x04380780 gives 1920 x 1080; a zero in either half leaves engineDisplay empty.
  if (width != 0 && height != 0) outcome.engineDisplay = DisplaySize{width, height};

  outcome.text = engine_text(replies);

  // Replies 1..5 become palettes 0..4; any other value, including 0, is ignored.
  if (replies.sessionPalette && *replies.sessionPalette >= 1 && *replies.sessionPalette <= 5) {
    const auto palette = static_cast<std::int32_t>(*replies.sessionPalette) - 1;
    if (palette != context.sessionPalette) outcome.sessionPalette = palette;
  }

  if (wants_music_status(context)) {
    const std::uint32_t m = replies.musicStatus;
    // Only a high word of 1..3 counts as a player kind; anything else, including a missing reply
    // read as 0, means kind 1.
    const auto kind = m >= 0x10000 && m <= 0x3FFFF ? static_cast<std::int32_t>(high_word(m)) : 1;
    if (kind != context.playerKind) outcome.playerKind = kind;
  }

  if (context.page == kMusicPage) {
    // On the Music page this replaces the engine text; without consent the music code is not read.
    outcome.text = context.musicConsent
                       ? std::wstring(text_for(low_word(replies.musicStatus), kMusicTexts, kMusicOffText))
                       : L"Installation consent is required for media access.";
  }
  return outcome;
}

}  // namespace orvel
