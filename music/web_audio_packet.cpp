/*
 * Packs and unpacks the fixed 40-byte web-audio record. Encoding writes the process id in
 * little-endian order, then the kind, the source and the levels, leaving the padding zero.
 * Decoding rejects a record on a wrong tag or size, or on field values outside their ranges. It
 * converts the kind byte to the enum only after that check.
 */
#include "music/web_audio_packet.h"

#include <cstring>

namespace orvel {
namespace {

constexpr std::size_t kKindOffset = 4;
constexpr std::size_t kSourceOffset = 5;
constexpr std::size_t kLevelsOffset = 6;
constexpr std::uint8_t kLastSource = 3;

}  // namespace

WebAudioPacketBytes encode_web_audio_packet(const WebAudioPacket& packet) noexcept {
  WebAudioPacketBytes bytes{};
  // Byte i holds bits 8i to 8i+7, so pid 0x1234 becomes 34 12 00 00.
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(packet.senderPid >> (8 * i));
  bytes[kKindOffset] = static_cast<std::uint8_t>(packet.kind);
  bytes[kSourceOffset] = packet.source;
  // The last two bytes stay zero from the value-initialised array.
  std::memcpy(bytes.data() + kLevelsOffset, packet.levels.data(), packet.levels.size());
  return bytes;
}

std::optional<WebAudioPacket> decode_web_audio_packet(std::uintptr_t tag, const void* data, std::size_t size) noexcept {
  if (data == nullptr || tag != kWebAudioTag || size != kWebAudioPacketBytes) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  WebAudioPacket packet;
  for (std::size_t i = 0; i < 4; ++i) packet.senderPid |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  const std::uint8_t kind = bytes[kKindOffset];
  packet.source = bytes[kSourceOffset];
  // Kind is checked as a raw byte first, so the cast below never produces a value outside
  // WebAudioKind.
  if (packet.senderPid == 0 || kind > static_cast<std::uint8_t>(WebAudioKind::Bye) || packet.source == 0 ||
      packet.source > kLastSource)
    return std::nullopt;
  packet.kind = static_cast<WebAudioKind>(kind);
  std::memcpy(packet.levels.data(), bytes + kLevelsOffset, packet.levels.size());
  return packet;
}

}  // namespace orvel
