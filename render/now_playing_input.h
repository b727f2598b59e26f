// The renderer's view of the cover record that music input publishes. It mirrors
// that record field for field; when music input's own header lands, this file
// gives way to it and only the include changes.
#pragma once

#include <cstdint>
#include <vector>

namespace orvel {

// Immutable once made; shared as std::shared_ptr<const Track>. A new cover is a new
// object, so consumers detect a change by comparing pointers.
struct Track {
  std::uint32_t playerKind = 0;      // 0 none, 1 Spotify, 2 Apple Music, 3 YouTube Music
  std::uint32_t width = 0;           // pixels; 0 without a cover
  std::uint32_t height = 0;          // pixels; 0 without a cover
  std::vector<std::uint8_t> pixels;  // premultiplied BGRA, top-down, stride width * 4
  std::uint32_t accent = 0;          // 0x00RRGGBB; 0 = no accent
};

}  // namespace orvel
