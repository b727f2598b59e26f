// The pixel size the live wallpaper renders at: the display's size, kept within a box
// (7680 x 4320, or 1280 x 720 with Efficient) turned to the display's orientation,
// with the aspect ratio kept up to the integer division.
#pragma once

#include <cstdint>

namespace orvel {

struct PixelSize {
  std::uint32_t width;
  std::uint32_t height;
  bool operator==(const PixelSize&) const = default;
};

[[nodiscard]] PixelSize clamp_render_size(std::uint32_t width, std::uint32_t height, bool efficient);

}  // namespace orvel
