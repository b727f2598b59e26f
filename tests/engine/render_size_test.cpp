#include "engine/render_size.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(RenderSize, ClampsToTheBoxOfTheDisplaysOrientation) {
  const struct {
    std::uint32_t w, h;
    bool efficient;
    PixelSize expected;
  } cases[] = {
      {1920, 1080, false, {1920, 1080}},
      {1920, 1080, true, {1280, 720}},
      {2560, 1080, true, {1280, 540}},  // wider than the box: width limited
      {1080, 1920, true, {720, 1280}},  // portrait: the box is turned
      {15360, 8640, false, {7680, 4320}},
      {10240, 4320, false, {7680, 3240}},
      {2160, 3840, false, {2160, 3840}},  // portrait inside the turned box
      {3840, 2160, true, {1280, 720}},
      {1280, 1024, true, {900, 720}},  // taller than the box's shape: height limited
      {1280, 720, true, {1280, 720}},  // exactly the box
      {0, 0, false, {1, 1}},
      {5000, 0, true, {1280, 1}},  // a degenerate height never becomes 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clamp_render_size(c.w, c.h, c.efficient), c.expected)
        << c.w << "x" << c.h << (c.efficient ? " efficient" : "");
  }
}

}  // namespace
}  // namespace orvel
