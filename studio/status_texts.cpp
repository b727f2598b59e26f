#include "studio/status_texts.h"

#include <string_view>

namespace orvel {
namespace {

constexpr std::int32_t kMusicPage = 3;

constexpr std::uint32_t kLiveLayerAttached = 1u << 8;
constexpr std::uint32_t kSignInWriteFailed = 1u << 9;
constexpr std::uint32_t kAnimationPaused = 1u << 10;
constexpr std::uint32_t kStillFrameSet = 3;  // low byte: background status + 1

std::uint32_t low_word(std::uint32_t v) { return v & 0xFFFF; }
std::uint32_t high_word(std::uint32_t v) { return v >> 16; }

std::wstring_view background_text(std::uint32_t lowByte) {
  switch (lowByte) {
    case 2:
      return L"Updating the Windows background.";
    case 3:
      return L"Orvel still is set as the Windows background.";
    case 4:
      return L"Windows background restored.";
    case 5:
      return L"Windows could not set or restore the background.";
    default:
      return L"Waiting for Windows desktop.";
  }
}

std::wstring_view music_text(std::uint32_t lowWord) {
  switch (lowWord) {
    case 2:
      return L"Waiting for a supported player to play music.";
    case 3:
      return L"Windows media sessions are unavailable.";
    case 4:
      return L"Responding to audio isolated to the active player.";
    case 5:
      return L"Responding to the active player's isolated level meter.";
    case 6:
      return L"YouTube Music is visible, but its audio is shared with the browser.";
    case 7:
      return L"Responding to audio from one selected browser tab.";
    default:
      return L"Music access is paused or disabled.";
  }
}

std::wstring engine_text(const EngineReplies& replies) {
  if (!replies.backgroundStatus) return L"Live engine is idle. Apply to start it.";
  const std::uint32_t status = *replies.backgroundStatus;
  if (status == 0) return L"An earlier Orvel is open. Exit it from the tray to upgrade.";

  const std::uint32_t lowByte = status & 0xFF;
  std::wstring text(background_text(lowByte));
  if (status & kLiveLayerAttached) {
    if (status & kAnimationPaused) {
      text += L" Live animation is paused.";
    } else {
      text += L" Desktop " + std::to_wstring(low_word(replies.stats)) + L" Hz";
      if (high_word(replies.stats) != 0) text += L" / " + std::to_wstring(high_word(replies.stats)) + L" FPS submitted";
      text += L".";
    }
  } else if (lowByte == kStillFrameSet) {
    text += L" Waiting for Explorer's live layer.";
  }
  if (status & kSignInWriteFailed) text += L" Sign-in registration failed.";
  return text;
}

}  // namespace

bool wants_stats(std::uint32_t backgroundStatus) {
  return (backgroundStatus & kLiveLayerAttached) != 0 && (backgroundStatus & kAnimationPaused) == 0;
}

bool wants_session_palette(const StatusPollContext& context, std::uint32_t backgroundStatus) {
  return context.dynamic && backgroundStatus != 0;
}

bool wants_music_status(const StatusPollContext& context) { return context.page == kMusicPage || context.showCover; }

EngineStatusOutcome engine_status_outcome(const StatusPollContext& context, const EngineReplies& replies) {
  EngineStatusOutcome outcome;
  const std::uint32_t width = low_word(replies.displayPixels);
  const std::uint32_t height = high_word(replies.displayPixels);
  if (width != 0 && height != 0) outcome.engineDisplay = DisplaySize{width, height};

  outcome.text = engine_text(replies);

  if (replies.sessionPalette && *replies.sessionPalette >= 1 && *replies.sessionPalette <= 5) {
    const auto palette = static_cast<std::int32_t>(*replies.sessionPalette) - 1;
    if (palette != context.sessionPalette) outcome.sessionPalette = palette;
  }

  if (wants_music_status(context)) {
    const std::uint32_t m = replies.musicStatus;
    const auto kind = m >= 0x10000 && m <= 0x3FFFF ? static_cast<std::int32_t>(high_word(m)) : 1;
    if (kind != context.playerKind) outcome.playerKind = kind;
  }

  if (context.page == kMusicPage) {
    outcome.text = context.musicConsent ? std::wstring(music_text(low_word(replies.musicStatus)))
                                        : L"Installation consent is required for media access.";
  }
  return outcome;
}

}  // namespace orvel
