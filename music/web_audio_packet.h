// The record the browser host forwards to the engine for each message of the web-audio
// extension: 40 little-endian bytes carried by WM_COPYDATA under the tag "OWM1".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "music/band_levels.h"

namespace orvel {

// 'O', 'W', 'M', '1' with the first in the high byte; compared as the whole
// pointer-sized dwData, whose upper half is 0.
inline constexpr std::uintptr_t kWebAudioTag = 0x4F574D31;
inline constexpr std::size_t kWebAudioPacketBytes = 40;

enum class WebAudioKind : std::uint8_t { Hello = 0, Levels = 1, Bye = 2 };

struct WebAudioPacket {
  std::uint32_t senderPid = 0;  // the host's own process id
  WebAudioKind kind = WebAudioKind::Hello;
  std::uint8_t source = 0;                        // a PlayerKind 1..3
  std::array<std::uint8_t, kBandCount> levels{};  // band 0 first; all 0 in the hello
};

using WebAudioPacketBytes = std::array<std::uint8_t, kWebAudioPacketBytes>;

// Offsets 0 pid, 4 kind, 5 source, 6..37 levels, 38..39 zero padding.
[[nodiscard]] WebAudioPacketBytes encode_web_audio_packet(const WebAudioPacket& packet) noexcept;

// The packet of a WM_COPYDATA, only when the tag and the size are the bridge's, the
// sender id is not 0, the kind is hello, levels or bye and the source is 1, 2 or 3.
// The padding is not looked at.
[[nodiscard]] std::optional<WebAudioPacket> decode_web_audio_packet(std::uintptr_t tag, const void* data,
                                                                    std::size_t size) noexcept;

}  // namespace orvel
