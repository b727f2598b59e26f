#include "engine/render_size.h"

#include <algorithm>

namespace orvel {

namespace {

// Fits w x h (w at least 1) into boxW x boxH when it is larger in either direction.
PixelSize fit(std::uint64_t w, std::uint64_t h, std::uint64_t boxW, std::uint64_t boxH) {
  if (h <= boxH && w <= boxW) return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
  if (w * boxH <= h * boxW)
    return {static_cast<std::uint32_t>(std::max<std::uint64_t>(1, w * boxH / h)), static_cast<std::uint32_t>(boxH)};
  return {static_cast<std::uint32_t>(boxW), static_cast<std::uint32_t>(std::max<std::uint64_t>(1, h * boxW / w))};
}

}  // namespace

PixelSize clamp_render_size(std::uint32_t width, std::uint32_t height, bool efficient) {
  const std::uint64_t boxW = efficient ? 1280 : 7680;
  const std::uint64_t boxH = efficient ? 720 : 4320;
  const std::uint64_t w1 = std::max<std::uint32_t>(width, 1);
  if (width >= height) return fit(w1, std::max<std::uint32_t>(height, 1), boxW, boxH);
  return fit(w1, height, boxH, boxW);  // portrait: the box is turned
}

}  // namespace orvel
