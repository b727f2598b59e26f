// Reply values of the control window's registered messages. Every reply fits in 32
// bits; the other programs read the low 32 bits of the message result.
#pragma once

#include <cstdint>

namespace orvel {

// Web audio counts as audible while its last loud levels are younger than this.
inline constexpr std::uint64_t kWebAudioAudibleMs = 550;

[[nodiscard]] bool web_audio_audible(std::uint64_t webLevelsTick, std::uint64_t nowTick);

// SessionPalette: the session's preset index 0..4 as 1..5.
[[nodiscard]] std::uint32_t encode_session_palette(std::uint32_t sessionPalette);

// BackgroundStatus: bits 0-7 the background pass status + 1, bit 8 the live layer is
// attached, bit 9 the last Run value write failed, bit 10 the engine is paused.
[[nodiscard]] std::uint32_t encode_background_status(std::uint32_t passStatus, bool attached, bool runValueOk,
                                                     bool paused);

// Stats: measured frames per second in the high word, refresh rate in the low word.
[[nodiscard]] std::uint32_t encode_stats(std::uint32_t measuredFps, std::uint32_t refreshHz);

// DisplayPixels: height in the high word, width in the low word.
[[nodiscard]] std::uint32_t encode_display_pixels(std::uint32_t width, std::uint32_t height);

// MusicStatus: while web audio is audible its player kind with the web-audio code,
// otherwise the media worker's own status word.
[[nodiscard]] std::uint32_t encode_music_status(bool webAudible, std::uint32_t webPlayerKind,
                                                std::uint32_t workerStatusWord);

}  // namespace orvel
