/*
 * Renders whole scenes onto WIC canvases through the shared fixture and checks the pixels and
 * renderer state afterwards. One test checks the frame transform each style leaves on the target
 * at three canvas shapes; another checks where the backdrop glow lands under that transform.
 * Others check that a cover accent retints the palette but not the backdrop, and that a renderer
 * moved to a new target drops its target-bound resources. Further tests check that drawing without
 * a target fails, and that the palette brush and bar sprite are rebuilt exactly when their inputs
 * change. Each drawn frame is also saved as a PNG named after test and tag.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/render/scene_fixture.h"

namespace orvel::test {
namespace {

constexpr ColorRef kNavy = make_colorref(0x20, 0x40, 0x80);  // red in the low byte

// Keeps the styles off the backdrop's probe points: ribbons and orbs at brightness 0,
// the Retro sun moved up to canvas y 66 and its grid off.
void hide_styles(WallpaperSettings& s) {
  s.styleParams.Aurora.Brightness = 0;
  s.styleParams.Neon.Brightness = 0;
  s.styleParams.ArtisticBrightness = 0;
  s.styleParams.RetroSunY = 12;
  s.styleParams.RetroGridStrength = 0;
}

TEST(SceneFrame, BackgroundIsExactAndTheFrameTransformFollowsTheStyle) {
  struct Case {
    const char* tag;
    UINT w, h;
    std::uint32_t style;
    float k11, k22, dx, dy;  // the frame transform left on the target
    bool wholeFrameUntouched;
  };
  // At 960 x 540 every style gets the identity. At 1280 x 540 bars stretches x only by 1280/960 =
  // 1.3333, while blank and retro scale uniformly and shift by (540 - 720)/2 = -90 to stay
  // centred. At 540 x 960 bars stretches per axis. The others scale by 1.7778 and shift left:
  // -672.22 puts canvas x 530 at target x 270, and -867.78 puts canvas x 640 there.
  const Case cases[] = {
      {"bars-540p", 960, 540, 0, 1, 1, 0, 0, false},
      {"blank-540p", 960, 540, 5, 1, 1, 0, 0, true},
      {"aurora-540p", 960, 540, 1, 1, 1, 0, 0, false},
      {"bars-wide", 1280, 540, 0, 1.3333f, 1, 0, 0, false},
      {"blank-wide", 1280, 540, 5, 1.3333f, 1.3333f, 0, -90, true},
      {"retro-wide", 1280, 540, 4, 1.3333f, 1.3333f, 0, -90, false},
      {"bars-portrait", 540, 960, 0, 0.5625f, 1.7778f, 0, 0, false},
      {"blank-portrait", 540, 960, 5, 1.7778f, 1.7778f, -672.22f, 0, true},
      {"aurora-portrait", 540, 960, 1, 1.7778f, 1.7778f, -672.22f, 0, false},
      {"retro-portrait", 540, 960, 4, 1.7778f, 1.7778f, -867.78f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stage stage;
    SceneInputs in;
    in.settings.look.Style = c.style;
    in.settings.look.Background = kNavy;
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, c.w, c.h, in, c.tag));

    // Read back after the frame, so this is the transform draw_scene leaves set on the target.
    D2D1_MATRIX_3X2_F m{};
    stage.canvas.target->GetTransform(&m);
    EXPECT_NEAR(m._11, c.k11, 1e-3f);
    EXPECT_NEAR(m._22, c.k22, 1e-3f);
    EXPECT_NEAR(m._31, c.dx, 0.05f);
    EXPECT_NEAR(m._32, c.dy, 0.05f);

    const Bgra navy{0x80, 0x40, 0x20, 255};
    // Zero tolerance: bgra_of must move the low red byte into the r field exactly.
    EXPECT_TRUE(close_to(bgra_of(kNavy), navy, 0));
    // Blank must leave every row at the background. Bars must leave the top fifth untouched. Other
    // styles at wide shapes must keep corner pixel (2, 2); portrait non-blank cases check only the
    // transform.
    if (c.wholeFrameUntouched) {
      EXPECT_TRUE(rows_untouched(stage.canvas, 0, static_cast<int>(c.h), navy));
    } else if (c.style == 0) {
      // Above the bar area nothing draws.
      EXPECT_TRUE(rows_untouched(stage.canvas, 0, static_cast<int>(0.2f * c.h), navy));
    } else if (c.w > c.h) {
      // The backdrop ellipse leaves the canvas corners alone.
      EXPECT_TRUE(close_to(stage.canvas.at(2, 2), navy, 0));
    }
  }
}

TEST(SceneFrame, BackdropGlowIsCentredOnItsCanvasPointUnderTheCoverFit) {
  struct Case {
    const char* tag;
    UINT w, h;
    std::uint32_t style;
    float cx, cy;  // canvas (590, 315) after the cover-fit
    float k;
  };
  // Worked numbers: wide gives 590 x 1.3333 = 786.67 and 315 x 1.3333 - 90 = 330. Aurora portrait
  // gives 590 x 1.7778 - 672.22 = 376.67 and 315 x 1.7778 = 560. Retro's larger shift gives
  // 181.11.
  const Case cases[] = {
      {"aurora-540p", 960, 540, 1, 590, 315, 1},
      {"artistic-wide", 1280, 540, 3, 786.67f, 330, 1.3333f},
      {"aurora-portrait", 540, 960, 1, 376.67f, 560, 1.7778f},
      {"retro-portrait", 540, 960, 4, 181.11f, 560, 1.7778f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Stage stage;
    SceneInputs in;
    in.settings.look.Style = c.style;
    hide_styles(in.settings);
    in.settings.look.Gradient = 1;  // black to white: a grey glow
    ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, c.w, c.h, in, c.tag));
    const Bgra black{0, 0, 0, 255};
    const int x = static_cast<int>(c.cx), y = static_cast<int>(c.cy);
    // The first stop: the base colours mixed at 0.46, alpha 0.26.
    EXPECT_TRUE(close_to(stage.canvas.at(x, y),
                         over(black, mix(rgb8(0, 0, 0), rgb8(255, 255, 255), 0.46f), stop_alpha(0.26f)), 6));
    // Radial fall-off about that point, the same on both sides.
    const int step = static_cast<int>(120 * c.k / 1.7778f);
    const int left = stage.canvas.at(x - step, y).r, right = stage.canvas.at(x + step, y).r;
    EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
    // The centre must beat both sides by 2 levels, so a flat fill fails.
    EXPECT_GE(stage.canvas.at(x, y).r, std::max(left, right) + 2);
  }
}

// Draws the same preset on two stages, plain and then with a Spotify track whose accent is
// enabled, and compares them.
TEST(SceneFrame, BackdropKeepsTheSettingsColoursUnderACoverAccent) {
  Stage plain, tinted;
  ASSERT_NO_FATAL_FAILURE(make_stage(plain, 960, 540));
  ASSERT_NO_FATAL_FAILURE(make_stage(tinted, 960, 540));
  SceneInputs in;
  in.settings.look.Style = 2;
  hide_styles(in.settings);
  ASSERT_EQ(draw_frame(plain.renderer, plain.canvas, in, "preset"), S_OK);
  in.settings.widget.ShowCover = 1;
  in.settings.widget.CoverArtworkAccent = 1;
  auto track = std::make_shared<Track>();
  track->playerKind = PlayerKind::Spotify;
  track->accent = 0xFF2000;
  in.track = track;
  ASSERT_EQ(draw_frame(tinted.renderer, tinted.canvas, in, "accent"), S_OK);

  // Both the glow centre and a point away from it stay within one level of the plain frame.
  EXPECT_TRUE(close_to(tinted.canvas.at(590, 315), plain.canvas.at(590, 315), 1));
  EXPECT_TRUE(close_to(tinted.canvas.at(300, 200), plain.canvas.at(300, 200), 1));
  // ...while the palette itself took the accent: A = 0.33 x (255, 32, 0).
  EXPECT_NEAR(tinted.renderer.colorA.r, 0.33f, 1e-4f);
  EXPECT_NEAR(plain.renderer.colorA.r, 0x11 / 255.0f, 1e-4f);
}

// Neon Bars in silence and Aurora's backdrop: one uses the sprite bitmap, the other
// the backdrop brush, both of which belong to the target they were made on.
void expect_scene_drawn(const WicCanvas& canvas, std::uint32_t style) {
  const Bgra black{0, 0, 0, 255};
  // Style 0 checks one bar pixel and that rows 0 to 431 stay black; other styles check the glow
  // centre.
  if (style == 0) {
    const ColorF centre = mix(rgb_hex(0x1143C5), rgb8(5, 8, 14), 0.17f * 0.25f);
    EXPECT_TRUE(close_to(canvas.at(42, 441), over(black, centre, 0.432f), 4));
    EXPECT_TRUE(rows_untouched(canvas, 0, 432, black));
  } else {
    const ColorF glow = mix(rgb_hex(0x1143C5), rgb_hex(0x24FFD8), 0.46f);
    EXPECT_TRUE(close_to(canvas.at(590, 315), over(black, glow, stop_alpha(0.26f)), 6));
  }
}

TEST(SceneRenderer, ANewTargetAfterAFrameGetsItsOwnResources) {
  // Four combinations: the second canvas either shares the first canvas's factory or is given
  // nullptr, for styles 0 and 1.
  for (const bool sameFactory : {true, false}) {
    for (const std::uint32_t style : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << (sameFactory ? "same factory" : "new factory") << ", style " << style);
      Stage first;
      ASSERT_NO_FATAL_FAILURE(make_stage(first, 960, 540));
      SceneInputs in;
      in.settings.look.Style = style;
      hide_styles(in.settings);
      ASSERT_EQ(draw_frame(first.renderer, first.canvas, in, "first"), S_OK);

      WicCanvas second;
      ASSERT_EQ(second.create(960, 540, sameFactory ? first.canvas.factory.Get() : nullptr), S_OK);
      // Rebinding must reset the palette key to its default and release the bar sprite, so the
      // next frame rebuilds them for the new target.
      ASSERT_TRUE(first.renderer.create_resources(second.target.Get(), second.factory.Get()));
      EXPECT_EQ(first.renderer.paletteKey, PaletteKey{});
      EXPECT_FALSE(first.renderer.barSprite);
      const std::string tag = std::string(sameFactory ? "same" : "new") + "-factory-style" + std::to_string(style);
      ASSERT_EQ(draw_frame(first.renderer, second, in, tag), S_OK);
      expect_scene_drawn(second, style);
    }
  }
}

TEST(SceneRenderer, NoFrameWithoutATarget) {
  // create_resources is never called, so draw_scene has no target and returns E_FAIL.
  SceneRenderer fresh;
  EXPECT_EQ(fresh.draw_scene(WallpaperSettings{}, 0, BandLevels{}, D2D1_SIZE_F{960, 540}, 0, WidgetSettings{}, nullptr,
                             0.0f, PlaybackState{}),
            E_FAIL);
}

TEST(SceneRenderer, CachesAreRebuiltExactlyWhenTheirKeysChange) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneRenderer& r = stage.renderer;
  SceneInputs in;
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "first"), S_OK);

  // Holding the old objects keeps their addresses from being reused by new ones.
  Microsoft::WRL::ComPtr<ID2D1LinearGradientBrush> palette = r.paletteBrush;
  Microsoft::WRL::ComPtr<ID2D1Bitmap> sprite = r.barSprite;
  // step draws a frame and counts a changed pointer as a rebuild, then holds the new objects for
  // the next step.
  const auto step = [&](const char* what, bool paletteRebuilt, bool spriteRebuilt) {
    SCOPED_TRACE(what);
    ASSERT_EQ(draw_frame(r, stage.canvas, in, what), S_OK);
    EXPECT_EQ(r.paletteBrush.Get() != palette.Get(), paletteRebuilt);
    EXPECT_EQ(r.barSprite.Get() != sprite.Get(), spriteRebuilt);
    palette = r.paletteBrush;
    sprite = r.barSprite;
  };
  step("unchanged", false, false);
  in.settings.look.Background = kNavy;
  in.levels.fill(0.7f);
  in.settings.bars.IdleHeight = 20;
  in.settings.bars.ReverseOrder = 1;
  // Background, levels, idle height and bar order change together without touching either cache.
  step("background-levels-idle-order", false, false);
  in.settings.bars.BarGlow = 41;
  step("glow", false, true);
  in.settings.bars.BarLeft = 4;  // slot 27.9 px: a 28-px sprite
  step("slot-width", false, true);
  in.settings.bars.BarLeft = 5;  // slot 27.6 px: still 28
  step("same-slot-width", false, false);
  in.settings.look.GradientMidpoint = 60;
  // The gradient midpoint feeds both the palette and the sprite.
  step("midpoint", true, true);

  // The player kind rebuilds the palette; only an accent change drops the layer brushes.
  // A stand-in for a canvas layer's glow brush.
  Microsoft::WRL::ComPtr<ID2D1GradientStopCollection> stops;
  const D2D1_GRADIENT_STOP two[] = {{0, {1, 1, 1, 1}}, {1, {0, 0, 0, 0}}};
  ASSERT_EQ(stage.canvas.target->CreateGradientStopCollection(two, 2, &stops), S_OK);
  // Written straight into layerBrushes[0], so whether it survives shows which change drops the
  // layer brushes.
  ASSERT_EQ(stage.canvas.target->CreateRadialGradientBrush(D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES{{0, 0}, {0, 0}, 1, 1},
                                                           stops.Get(), &r.layerBrushes[0]),
            S_OK);
  auto spotify = std::make_shared<Track>();
  spotify->playerKind = PlayerKind::Spotify;
  spotify->accent = 0x2ACB79;
  in.track = spotify;
  in.settings.widget.ShowCover = 1;
  // Showing a Spotify cover rebuilds palette and sprite but keeps the layer brush.
  step("player", true, true);
  EXPECT_TRUE(r.layerBrushes[0]);
  in.settings.widget.CoverArtworkAccent = 1;
  step("accent", true, true);
  // Turning on the artwork accent rebuilds both caches again and empties layerBrushes[0].
  EXPECT_FALSE(r.layerBrushes[0]);
}

}  // namespace
}  // namespace orvel::test
