// Standard input of the browser host as the extension could send it: frames read as the
// host reads them, the first as the source message, the rest as level messages. Every
// frame read is 1..80 bytes; an accepted source is 1..3; an accepted level message
// holds exactly the digits its bytes encode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/browser_host_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte splits the input into reads of at most that many bytes, as a pipe may.
  if (size == 0) return 0;
  const std::size_t chunk = data[0] % 8 + 1;
  std::size_t offset = 1;
  const auto read = [&](char* buffer, std::uint32_t want) -> std::uint32_t {
    const std::size_t n = std::min<std::size_t>({std::size_t{want}, chunk, size - offset});
    std::memcpy(buffer, data + offset, n);
    offset += n;
    return static_cast<std::uint32_t>(n);
  };

  static const char kHex[] = "0123456789abcdef";
  std::string text;
  bool first = true;
  while (orvel::read_host_frame(read, text)) {
    if (text.empty() || text.size() > orvel::kMaxHostMessageBytes) std::abort();
    if (first) {
      const auto source = orvel::parse_source_message(text);
      if (source && (*source < 1 || *source > 3)) std::abort();
      first = false;
      continue;
    }
    orvel::WebAudioPacket packet;
    if (!orvel::parse_levels_message(text, packet)) continue;
    std::string again = "\"f";
    for (const std::uint8_t level : packet.levels) {
      again += kHex[level >> 4];
      again += kHex[level & 15];
    }
    again += '"';
    if (again != text) std::abort();
  }
  return 0;
}
