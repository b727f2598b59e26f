#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/render/scene_fixture.h"

namespace orvel::test {
namespace {

constexpr ColorRef kNavy = make_colorref(0x20, 0x40, 0x80);
constexpr ColorRef kOrange = make_colorref(0xE0, 0x60, 0x20);
constexpr ColorRef kLemon = make_colorref(0xF0, 0xF0, 0x10);

void set_layer(WallpaperSettings& s, int n, CanvasLayerShape shape, std::uint32_t x, std::uint32_t y, std::uint32_t w,
               std::uint32_t h, std::uint32_t opacity, std::uint32_t reaction, ColorRef color) {
  CanvasLayerSettings& l = s.layers.layer[static_cast<std::size_t>(n)];
  l.Shape = static_cast<std::uint32_t>(shape);
  l.X = x;
  l.Y = y;
  l.Width = w;
  l.Height = h;
  l.Opacity = opacity;
  l.Reaction = reaction;
  l.Color = color;
}

// The box (in pixels) is filled exactly: 2 pixels inside each edge's midpoint is the
// colour, 8 pixels outside the background.
void expect_box(const WicCanvas& c, const RectF& box, const Bgra& colour, const Bgra& background) {
  const float midX = (box.left + box.right) / 2, midY = (box.top + box.bottom) / 2;
  const auto probe = [&](float x, float y, const Bgra& want) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    EXPECT_TRUE(close_to(c.at(px, py), want, 0)) << px << "," << py;
  };
  for (const float step : {2.0f, -8.0f}) {
    const Bgra& want = step > 0 ? colour : background;
    probe(box.left + step, midY, want);
    probe(box.right - step, midY, want);
    probe(midX, box.top + step, want);
    probe(midX, box.bottom - step, want);
  }
}

// A 540 x 960 target: Blank canvas covers it with the canvas scaled by 1.7778, but the
// layers stretch: x by 0.5625, y by 1.7778.
TEST(CanvasLayers, BoxesBlendsAndReactionOnAPortraitTarget) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 540, 960));
  SceneInputs in;
  in.settings.look.Style = 5;
  in.settings.look.Background = kNavy;
  // Layer 1: canvas box 288..672 x 27..81, pixels 162..378 x 48..144.
  set_layer(in.settings, 0, CanvasLayerShape::RoundedRectangle, 50, 10, 40, 10, 100, 0, kOrange);
  // Layer 2: an ellipse at half opacity centred on canvas (480, 216), pixel (270, 384).
  set_layer(in.settings, 1, CanvasLayerShape::Ellipse, 50, 40, 20, 10, 50, 0, kLemon);
  // Layer 3: like layer 1 at canvas y 378 (pixel 672), swelling with the bass.
  set_layer(in.settings, 2, CanvasLayerShape::RoundedRectangle, 50, 70, 40, 10, 100, 100, kOrange);
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "silence"), S_OK);

  const Bgra navy = bgra_of(kNavy);
  const Bgra orange = bgra_of(kOrange);
  const RectF first{162, 48, 378, 144};
  expect_box(stage.canvas, first, orange, navy);
  expect_box(stage.canvas, RectF{162, 624, 378, 720}, orange, navy);
  EXPECT_TRUE(close_to(stage.canvas.at(270, 384), over(navy, color_from_colorref(kLemon), 0.5f), 1));

  // Full bass: layer 3 grows by 40 %, to half extents 268.8 x 37.8 canvas units,
  // pixels 118.8..421.2 x 604.8..739.2. Layer 1 does not react.
  in.levels[0] = 1.0f;
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "bass"), S_OK);
  expect_box(stage.canvas, RectF{118.8f, 604.8f, 421.2f, 739.2f}, orange, navy);
  expect_box(stage.canvas, first, orange, navy);
}

// A reacting glow layer under a cover accent takes the accent's palette; with the
// Blank canvas response at 0 its reaction is 0 and it shows its own colour again. The
// layer's colour and the player kind stay the same throughout.
TEST(CanvasLayers, AGlowLayerFollowsItsColourWhenTheReactionCrossesZero) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in;
  in.settings.look.Style = 5;
  set_layer(in.settings, 0, CanvasLayerShape::Glow, 50, 50, 30, 30, 100, 60, kOrange);
  in.settings.widget.ShowCover = 1;
  in.settings.widget.CoverArtworkAccent = 1;
  auto track = std::make_shared<Track>();
  track->accent = 0x3366CC;
  in.track = track;

  const ColorF own = color_from_colorref(kOrange);
  const ColorF accent = rgb_hex(0x3366CC);
  const ColorF a{0.33f * accent.r, 0.33f * accent.g, 0.33f * accent.b, 1.0f};
  const ColorF b = mix(accent, rgb8(255, 255, 255), 0.3f);
  const float luminance = 0.2126f * own.r + 0.7152f * own.g + 0.0722f * own.b;
  const ColorF mapped = mix(a, b, 0.12f + 0.86f * luminance);
  const Bgra black{0, 0, 0, 255};

  struct Step {
    const char* tag;
    std::uint32_t response;
    ColorF centre;
  };
  for (const Step& step : {Step{"reacting", 100, mapped}, Step{"still", 0, own}, Step{"reacting-again", 100, mapped}}) {
    SCOPED_TRACE(step.tag);
    in.settings.styleParams.CanvasLayerResponse = step.response;
    ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, step.tag), S_OK);
    // The centre of a radial glow is its first stop: the colour, fully opaque.
    EXPECT_TRUE(close_to(stage.canvas.at(480, 270), over(black, step.centre, 1.0f), 3));
  }
}

}  // namespace
}  // namespace orvel::test
