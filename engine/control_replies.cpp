/*
 * Packs engine state into 32-bit reply words: status codes go in the low bits, and flags or a
 * second value go above them.
 */
#include "engine/control_replies.h"

#include "settings/program_names.h"

namespace orvel {

bool web_audio_audible(std::uint64_t webLevelsTick, std::uint64_t nowTick) {
  // A tick of 0 means no levels have arrived yet. If nowTick is earlier than webLevelsTick, the
  // unsigned difference wraps to a large value and reads as not audible.
  return webLevelsTick != 0 && nowTick - webLevelsTick < kWebAudioAudibleMs;
}

std::uint32_t encode_session_palette(std::uint32_t sessionPalette) { return sessionPalette + 1; }

std::uint32_t encode_background_status(std::uint32_t passStatus, bool attached, bool runValueOk, bool paused) {
  // The low byte is the pass status plus one, for example Set (2) gives 3. The flags are ORed in
  // above it.
  return ((passStatus + 1) & 0xFFu) | (attached ? kLiveLayerAttached : 0u) | (runValueOk ? 0u : kRunValueWriteFailed) |
         (paused ? kEnginePaused : 0u);
}

std::uint32_t encode_stats(std::uint32_t measuredFps, std::uint32_t refreshHz) {
  // For example, 60 fps at 144 Hz gives 0x003C0090.
  return (measuredFps << 16) | (refreshHz & 0xFFFFu);
}

std::uint32_t encode_display_pixels(std::uint32_t width, std::uint32_t height) {
  // Height goes in the high half and width in the low half: 1920 x 1080 gives 0x04380780.
  return (height << 16) | (width & 0xFFFFu);
}

std::uint32_t encode_music_status(bool webAudible, std::uint32_t webPlayerKind, std::uint32_t workerStatusWord) {
  // 7 is the web-audio music status (6) plus one, like the worker's own codes.
  constexpr std::uint32_t kWebAudioCode = 7;
  return webAudible ? (webPlayerKind << 16) | kWebAudioCode : workerStatusWord;
}

}  // namespace orvel
