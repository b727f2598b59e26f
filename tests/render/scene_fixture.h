// Drawing whole scenes onto a WIC canvas in the render tests, and the colour
// arithmetic their expectations use (straight colours composited source-over).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/scene_renderer.h"
#include "tests/render/color_checks.h"
#include "tests/render/wic_canvas.h"

namespace orvel::test {

struct SceneInputs {
  WallpaperSettings settings;
  BandLevels levels{};
  std::uint8_t editOverlay = 0;
  std::shared_ptr<const Track> track;
  float discAngle = 0.0f;
  PlaybackState playback;
};

// Draws one frame with presetIndex = Gradient, reads it back and keeps it as
// <test name>-<tag>.png. Returns draw_scene's result (or the read's failure).
HRESULT draw_frame(SceneRenderer& renderer, WicCanvas& canvas, const SceneInputs& in, const std::string& tag);

// A canvas of the given size with a renderer bound to it.
struct Stage {
  WicCanvas canvas;
  SceneRenderer renderer;
};
void make_stage(Stage& stage, UINT width, UINT height);
// make_stage, then draw_frame, which must succeed.
void draw_on_new_stage(Stage& stage, UINT width, UINT height, const SceneInputs& in, const std::string& tag);

Bgra bgra_of(ColorRef background);
// c (straight, 0..1) at the given alpha over an opaque background.
Bgra over(const Bgra& background, const ColorF& c, float alpha);
ColorF rgb_hex(std::uint32_t rrggbb);
ColorF mix(const ColorF& a, const ColorF& b, float t);

// Wine 8's gradient brushes ignore the alpha of their stops (colours and brush
// opacity work). Probed once on a tiny target; when false, tests that composite a
// gradient stop expect it opaque and say so.
bool gradient_stop_alpha_honoured();
// alpha where stop alpha is honoured, else 1 (with a note in the test's output).
float stop_alpha(float alpha);

// Wine 8's PushLayer ignores the geometric mask (and bounds and opacity). Probed once
// with a masked layer on a 16 x 16 target; tests whose pixels depend on the mask skip
// with a visible reason when it is not honoured.
bool layer_mask_honoured();
inline constexpr const char* kNoLayerMask = "this Direct2D ignores layer masks; checked through the plans instead";

// A Track of w x h opaque pixels coloured by paint(x, y) (straight 0..255 BGRA).
template <typename Paint>
std::shared_ptr<const Track> make_track(std::uint32_t w, std::uint32_t h, std::uint32_t playerKind, Paint paint) {
  auto t = std::make_shared<Track>();
  t->playerKind = static_cast<PlayerKind>(playerKind);
  t->width = w;
  t->height = h;
  t->pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const Bgra c = paint(x, y);
      std::uint8_t* p = &t->pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(c.b);
      p[1] = static_cast<std::uint8_t>(c.g);
      p[2] = static_cast<std::uint8_t>(c.r);
      p[3] = 255;
    }
  }
  return t;
}

// The pixel of the 3 x 3 block around (x, y) closest to want: thin strokes land on
// the pixel grid wherever their geometry puts them.
Bgra nearest_in_block(const WicCanvas& canvas, int x, int y, const Bgra& want);

::testing::AssertionResult close_to(const Bgra& got, const Bgra& want, int tolerance);
// Every pixel of rows [top, bottom) equals the background exactly.
::testing::AssertionResult rows_untouched(const WicCanvas& canvas, int top, int bottom, const Bgra& background);

}  // namespace orvel::test
