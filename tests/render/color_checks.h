// Colours from 8-bit channels, as the colour tables give them, and a close comparison
// of two colours: shared by the plan tests and the render tests.
#pragma once

#include <gtest/gtest.h>

#include "render/palette.h"

namespace orvel::test {

inline ColorF rgb8(int r, int g, int b, float alpha = 1.0f) {
  return ColorF{r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

inline void expect_color(const ColorF& got, const ColorF& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

}  // namespace orvel::test
