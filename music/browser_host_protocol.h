// What the browser host speaks with the web-audio extension over standard input and
// output (native messaging): frames of a u32 little-endian length and that many bytes
// of JSON text, a source message first, then level messages, and "ready" back once.
// The readers and writers take the byte transport as a callable, so the grammar is
// exercised without pipes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "music/web_audio_packet.h"

namespace orvel {

// Incoming frames carry 1 to 80 bytes of text; the longest message is 67.
inline constexpr std::uint32_t kMaxHostMessageBytes = 80;
inline constexpr std::string_view kReadyMessage = "\"ready\"";

// Whether a command-line argument is exactly the web-audio extension's origin
// ("chrome-extension://<id>/", compared case-sensitively).
[[nodiscard]] bool is_web_audio_origin(std::wstring_view argument);

// The first message, the JSON string "b1", "b2" or "b3": its digit, the source.
[[nodiscard]] std::optional<std::uint8_t> parse_source_message(std::string_view text);

// A level message, the JSON string "f" and 64 lower-case hexadecimal digits: pair i
// (high digit first) is band i. Writes band by band; a bad digit stops the parse with
// false and leaves the bands before it written.
[[nodiscard]] bool parse_levels_message(std::string_view text, WebAudioPacket& packet);

// Moves size bytes with transfer(bytes, size) -> bytes moved (a ReadFile or WriteFile),
// calling it until all are moved; a call that moves nothing (a failure, the end of the
// input) fails.
template <typename Transfer, typename Byte>
[[nodiscard]] bool transfer_all(Transfer& transfer, Byte* bytes, std::uint32_t size) {
  while (size > 0) {
    const std::uint32_t moved = transfer(bytes, size);
    if (moved == 0 || moved > size) return false;
    bytes += moved;
    size -= moved;
  }
  return true;
}

// One incoming frame into text, sized to its length, read with read(char* buffer,
// std::uint32_t size) -> bytes read; false when the input fails or ends early, or the
// length is 0 or above kMaxHostMessageBytes.
template <typename Read>
[[nodiscard]] bool read_host_frame(Read&& read, std::string& text) {
  char header[4] = {};
  if (!transfer_all(read, header, sizeof header)) return false;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(static_cast<unsigned char>(header[i])) << (8 * i);
  if (length == 0 || length > kMaxHostMessageBytes) return false;
  text.assign(length, '\0');
  return transfer_all(read, text.data(), length);
}

// Writes the length and then the text with write(const char* bytes, std::uint32_t size)
// -> bytes written.
template <typename Write>
[[nodiscard]] bool write_host_frame(Write&& write, std::string_view text) {
  if (text.size() > UINT32_MAX) return false;
  const auto length = static_cast<std::uint32_t>(text.size());
  const char header[4] = {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                          static_cast<char>(length >> 24)};
  return transfer_all(write, header, sizeof header) && transfer_all(write, text.data(), length);
}

}  // namespace orvel
