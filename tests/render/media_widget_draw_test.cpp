#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "render/media_widget_layout.h"
#include "tests/render/bitmap_refusing_target.h"
#include "tests/render/scene_fixture.h"

namespace orvel::test {
namespace {

const Bgra kBlack{0, 0, 0, 255};
const Bgra kRed{0, 0, 255, 255};
const Bgra kGreen{0, 255, 0, 255};
const Bgra kBlue{255, 0, 0, 255};

// On a 960 x 540 Blank canvas: a widget of S = 216 (40 % of 540) centred at (480, 270),
// without glow unless a test asks for it.
constexpr float kS = 216.0f;
constexpr float kCx = 480.0f, kCy = 270.0f;

SceneInputs widget_scene(WidgetStyle style, std::shared_ptr<const Track> track) {
  SceneInputs in;
  in.settings.look.Style = 5;
  WidgetSettings& w = in.settings.widget;
  w.ShowCover = 1;
  w.CoverShape = static_cast<std::uint32_t>(style);
  w.CoverSize = 40;
  w.CoverX = 50;
  w.CoverY = 50;
  w.PlayerAccent = 0;
  w.CoverAccent = make_colorref(0, 0, 0x50);
  w.CoverGlowStrength = 0;
  in.track = std::move(track);
  return in;
}

// 300 x 200: red columns 0-49, green 50-249, blue 250-299.
std::shared_ptr<const Track> three_bands() {
  return make_track(300, 200, 1, [](std::uint32_t x, std::uint32_t) {
    return x < 50 ? kRed : x < 250 ? kGreen : kBlue;
  });
}
std::shared_ptr<const Track> solid(const Bgra& c) {
  return make_track(300, 200, 1, [c](std::uint32_t, std::uint32_t) { return c; });
}

Bgra at(const WicCanvas& c, float x, float y) { return c.at(static_cast<int>(x), static_cast<int>(y)); }

TEST(SquareCover, ShowsTheCentredSquareOfAWideCover) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(
      draw_on_new_stage(stage, 960, 540, widget_scene(WidgetStyle::SquareCover, three_bands()), "three-bands"));
  const WicCanvas& c = stage.canvas;
  // The crop (50, 0)-(250, 200) fills the square 372..588 x 162..378.
  for (const auto& [x, y] : {std::array<int, 2>{480, 270}, {376, 270}, {584, 270}, {480, 164}, {480, 376}}) {
    EXPECT_TRUE(close_to(c.at(x, y), kGreen, 2)) << x << "," << y;
  }
  for (const auto& [x, y] : {std::array<int, 2>{366, 270}, {594, 270}, {480, 158}, {480, 382}}) {
    EXPECT_TRUE(close_to(c.at(x, y), kBlack, 0)) << x << "," << y;
  }
  // The cropped-away red and blue columns appear nowhere, but for a texel's bleed at
  // the crop edges.
  int strays = 0;
  for (int y = 0; y < 540; ++y) {
    for (int x = 0; x < 960; ++x) {
      if (std::abs(x - 372) <= 2 || std::abs(x - 588) <= 2) continue;
      const Bgra p = c.at(x, y);
      if (p.r > 40 || p.b > 40) ++strays;
    }
  }
  EXPECT_EQ(strays, 0);
}

TEST(Cassette, ShowsTheWholeCoverInItsWindow) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(
      draw_on_new_stage(stage, 960, 540, widget_scene(WidgetStyle::Cassette, three_bands()), "three-bands"));
  const WicCanvas& c = stage.canvas;
  // Body 336.96 x 216 from (311.52, 162). Window fx 0.265..0.735, fy 0.115..0.555,
  // less 0.014 S each side: 152.4 x 89.0; the 3:2 cover fits at 133.5 x 89.0,
  // x 413.2..546.8, centred at y 234.4.
  EXPECT_TRUE(close_to(c.at(424, 234), kRed, 2));
  EXPECT_TRUE(close_to(c.at(480, 234), kGreen, 2));
  EXPECT_TRUE(close_to(c.at(535, 234), kBlue, 2));
  EXPECT_TRUE(close_to(c.at(406, 234), bgra_of(make_colorref(21, 21, 24)), 1));     // window beside the cover
  EXPECT_TRUE(close_to(c.at(318, 270), bgra_of(make_colorref(17, 17, 19)), 1));     // body
  EXPECT_TRUE(close_to(c.at(345, 313), bgra_of(make_colorref(200, 200, 197)), 1));  // label
  EXPECT_TRUE(close_to(c.at(345, 276), bgra_of(make_colorref(244, 242, 236)), 1));  // label top
  EXPECT_TRUE(close_to(c.at(421, 310), bgra_of(make_colorref(235, 233, 227)), 1));  // left hub
}

TEST(CoverUpload, ANewTrackIsUploadedAndHidingDropsIt) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneRenderer& r = stage.renderer;
  SceneInputs in = widget_scene(WidgetStyle::SquareCover, solid(kGreen));
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "green"), S_OK);
  EXPECT_TRUE(close_to(stage.canvas.at(480, 270), kGreen, 2));
  const Microsoft::WRL::ComPtr<ID2D1Bitmap> first = r.coverBitmap;

  // Same size, other pixels, a new record: copied into the same bitmap.
  const Bgra magenta{255, 0, 255, 255};
  in.track = solid(magenta);
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "magenta"), S_OK);
  EXPECT_TRUE(close_to(stage.canvas.at(480, 270), magenta, 2));
  EXPECT_EQ(r.coverBitmap.Get(), first.Get());
  EXPECT_EQ(r.coverTrack, in.track);

  in.settings.widget.ShowCover = 0;
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "hidden"), S_OK);
  EXPECT_TRUE(rows_untouched(stage.canvas, 0, 540, kBlack));
  EXPECT_FALSE(r.coverBitmap);
  EXPECT_FALSE(r.coverTrack);
}

// An upload that keeps failing (as on a lost device) is not tried on every frame: a
// new Track or a new target tries again.
TEST(CoverUpload, AFailedUploadWaitsForANewTrackOrANewTarget) {
  Stage stage;
  ASSERT_EQ(stage.canvas.create(960, 540), S_OK);
  Microsoft::WRL::ComPtr<BitmapRefusingTarget> target;
  target.Attach(new BitmapRefusingTarget(stage.canvas.target.Get(), D2D1_SIZE_U{300, 200}));
  SceneRenderer& r = stage.renderer;
  ASSERT_TRUE(r.create_resources(target.Get(), stage.canvas.factory.Get()));

  SceneInputs in = widget_scene(WidgetStyle::SquareCover, solid(kGreen));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(draw_frame(r, stage.canvas, in, "refused"), S_OK);
  EXPECT_EQ(target->refusals(), 1) << "one try for the Track, not one a frame";
  EXPECT_TRUE(rows_untouched(stage.canvas, 0, 540, kBlack)) << "a Square cover without its bitmap is not drawn";

  in.track = solid(kGreen);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(draw_frame(r, stage.canvas, in, "new-track"), S_OK);
  EXPECT_EQ(target->refusals(), 2) << "one more try for the new Track";

  target->stop_refusing();
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "same-target"), S_OK);
  EXPECT_TRUE(rows_untouched(stage.canvas, 0, 540, kBlack)) << "the same Track on the same target is not tried again";
  ASSERT_TRUE(r.create_resources(target.Get(), stage.canvas.factory.Get()));
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "new-target"), S_OK);
  EXPECT_TRUE(close_to(stage.canvas.at(480, 270), kGreen, 2)) << "a new target uploads the Track again";
}

TEST(CoverUpload, PixelsThatDoNotFillTheirSizeAreNeverUploaded) {
  auto broken = std::make_shared<Track>();
  broken->playerKind = PlayerKind::Spotify;
  broken->width = 300;
  broken->height = 200;
  broken->pixels.assign(100, 0xFF);
  struct Case {
    WidgetStyle style;
    bool drawn;
  };
  for (const Case c : {Case{WidgetStyle::VinylDisc, false}, Case{WidgetStyle::Cassette, true}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Stage stage;
    ASSERT_NO_FATAL_FAILURE(
        draw_on_new_stage(stage, 960, 540, widget_scene(c.style, broken), c.drawn ? "cassette" : "disc"));
    EXPECT_FALSE(stage.renderer.coverBitmap);
    if (c.drawn) {
      // An empty window: its own colour where the cover would be.
      EXPECT_TRUE(close_to(stage.canvas.at(480, 234), bgra_of(make_colorref(21, 21, 24)), 1));
    } else {
      EXPECT_TRUE(rows_untouched(stage.canvas, 0, 540, kBlack));
    }
  }
}

// 200 x 200, red left half, blue right half.
std::shared_ptr<const Track> halves() {
  return make_track(200, 200, 1, [](std::uint32_t x, std::uint32_t) { return x < 100 ? kRed : kBlue; });
}

bool grey(const Bgra& p) { return std::abs(p.r - p.g) <= 1 && std::abs(p.g - p.b) <= 1 && p.r <= 120; }

TEST(VinylDisc, TheLabelTurnsWithTheDisc) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in = widget_scene(WidgetStyle::VinylDisc, halves());
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "angle0"), S_OK);
  const WicCanvas& c = stage.canvas;
  // The label is 0.55 of the disc: radius 59.4. Outside it, the disc's grey grooves.
  EXPECT_TRUE(close_to(c.at(425, 270), kRed, 2));
  EXPECT_TRUE(close_to(c.at(535, 270), kBlue, 2));
  EXPECT_TRUE(grey(c.at(416, 270)));
  EXPECT_TRUE(grey(c.at(395, 270)));
  EXPECT_TRUE(close_to(c.at(366, 270), kBlack, 0));  // beyond the disc's edge at 372

  // A quarter turn clockwise puts the left half on top.
  in.discAngle = 90.0f;
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "angle90"), S_OK);
  EXPECT_TRUE(close_to(c.at(480, 230), kRed, 2));
  EXPECT_TRUE(close_to(c.at(480, 310), kBlue, 2));
}

TEST(VinylDisc, TheLabelIsCutToACircle) {
  if (!layer_mask_honoured()) GTEST_SKIP() << kNoLayerMask;
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, widget_scene(WidgetStyle::VinylDisc, halves()), "masked"));
  // Inside the label's square, 70.7 from the centre: the disc shows.
  EXPECT_TRUE(grey(stage.canvas.at(430, 220)));
  EXPECT_TRUE(grey(stage.canvas.at(530, 320)));
}

TEST(Glow, AroundTheWidgetInTheAccentColour) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in = widget_scene(WidgetStyle::VinylDisc, solid(kGreen));
  in.settings.widget.PlayerAccent = 1;  // Spotify's 0x2ACB79
  in.settings.widget.CoverGlowStrength = 100;
  // Radii 2.15 S = 464.4 and 1.55 S = 334.8; opacity 0.5. Stops 0.42 (alpha 0.22)
  // and 0.76 (alpha 0.05) along the x axis.
  struct Step {
    const char* tag;
    std::uint8_t artwork;
    ColorF accent;
  };
  auto tinted = std::make_shared<Track>(*solid(kGreen));
  tinted->accent = 0x3050F0;
  for (const Step& step : {Step{"spotify", 0, rgb_hex(0x2ACB79)}, Step{"artwork", 1, rgb_hex(0x3050F0)}}) {
    SCOPED_TRACE(step.tag);
    in.settings.widget.CoverArtworkAccent = step.artwork;
    if (step.artwork == 1) in.track = tinted;
    ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, step.tag), S_OK);
    EXPECT_TRUE(
        close_to(at(stage.canvas, kCx + 0.42f * 464.4f, kCy), over(kBlack, step.accent, stop_alpha(0.22f) * 0.5f), 3));
    EXPECT_TRUE(
        close_to(at(stage.canvas, kCx + 0.76f * 464.4f, kCy), over(kBlack, step.accent, stop_alpha(0.05f) * 0.5f), 3));
    EXPECT_TRUE(
        close_to(at(stage.canvas, kCx, kCy + 0.42f * 334.8f), over(kBlack, step.accent, stop_alpha(0.22f) * 0.5f), 3));
  }
}

TEST(PlaybackControls, UnavailableButtonsInTheUnavailableColour) {
  Stage stage;
  SceneInputs in = widget_scene(WidgetStyle::VinylDisc, solid(kGreen));
  in.playback.canPlayPause = 1;
  in.playback.progress = 0.5f;
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, "play-only"));
  MediaWidgetLayout l;
  layout_media_widget(l, in.settings.widget, 960, 540, in.playback, in.settings);
  const WicCanvas& c = stage.canvas;
  const float C = l.barHeight, rowY = l.barY + C / 2;
  ASSERT_NEAR(C, 38.0f, 1e-3f);

  const Bgra available = bgra_of(make_colorref(245, 241, 233));
  const Bgra unavailable = bgra_of(make_colorref(119, 114, 121));
  EXPECT_TRUE(close_to(at(c, l.buttonX[1] + l.buttonSize / 2, rowY), available, 1));
  // Middle of each chevron's upper line.
  for (const int k : {0, 2}) {
    const float cx = l.buttonX[k] + l.buttonSize / 2;
    const float d = k == 0 ? -C : C;
    const float x = cx + 0.5f * (-0.075f * d + 0.105f * d);
    const float y = rowY - 0.075f * C;
    EXPECT_TRUE(close_to(nearest_in_block(c, static_cast<int>(x), static_cast<int>(y), unavailable), unavailable, 12))
        << "button " << k;
  }
  // The fill to half the track in the accent (0, 0, 0x50) lifted towards white; the
  // rest of the track in its own colour; the bar over the black background.
  const float span = l.progressEnd - l.progressStart;
  const ColorF fill{0.35f, 0.35f, 0.35f + 0.65f * 0x50 / 255.0f, 1.0f};
  EXPECT_TRUE(close_to(at(c, l.progressStart + 0.25f * span, rowY), over(kBlack, fill, 1.0f), 2));
  EXPECT_TRUE(close_to(at(c, l.progressStart + 0.75f * span, rowY), bgra_of(make_colorref(87, 84, 91)), 1));
  EXPECT_TRUE(close_to(at(c, l.barX + C / 2, l.barY + 3), over(kBlack, rgb8(22, 21, 25), 0.92f), 1));
}

// The title layout follows the title instance, the widget style and the size; the
// glow brush follows its accent key.
TEST(WidgetCaches, RebuiltOnlyWhenTheirKeysChange) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneRenderer& r = stage.renderer;
  SceneInputs in = widget_scene(WidgetStyle::SquareCover, solid(kGreen));
  in.settings.widget.CoverGlowStrength = 100;
  in.playback.title = std::make_shared<const std::wstring>(L"Orvel");
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "first"), S_OK);
  ASSERT_TRUE(r.titleLayout);
  // Holding the old objects keeps their addresses from being reused by new ones.
  Microsoft::WRL::ComPtr<IDWriteTextLayout> layout = r.titleLayout;
  Microsoft::WRL::ComPtr<ID2D1RadialGradientBrush> glow = r.glowBrush;
  const auto step = [&](const char* what, bool layoutRebuilt, bool glowRebuilt) {
    SCOPED_TRACE(what);
    ASSERT_EQ(draw_frame(r, stage.canvas, in, what), S_OK);
    EXPECT_EQ(r.titleLayout.Get() != layout.Get(), layoutRebuilt);
    EXPECT_EQ(r.glowBrush.Get() != glow.Get(), glowRebuilt);
    layout = r.titleLayout;
    glow = r.glowBrush;
  };
  in.playback.playing = 1;
  in.discAngle = 30.0f;
  step("same-title", false, false);
  in.playback.title = std::make_shared<const std::wstring>(L"Orvel");
  step("same-text-new-instance", true, false);
  in.settings.widget.CoverSize = 30;
  step("size", true, false);
  in.settings.widget.CoverAccent = make_colorref(0x50, 0, 0);
  step("accent", false, true);
  in.settings.widget.ShowCover = 0;
  ASSERT_EQ(draw_frame(r, stage.canvas, in, "hidden"), S_OK);
  EXPECT_FALSE(r.titleLayout);
  EXPECT_FALSE(r.cachedTitle);
}

// Pixels of the text's colour family: bright red channel.
struct Ink {
  int count = 0;
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  double minRadius = 1e9, maxRadius = 0;
};
Ink find_ink(const WicCanvas& c, int minRed) {
  Ink ink;
  for (int y = 0; y < static_cast<int>(c.height); ++y) {
    for (int x = 0; x < static_cast<int>(c.width); ++x) {
      if (c.at(x, y).r < minRed) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      const double r = std::hypot(x + 0.5 - kCx, y + 0.5 - kCy);
      ink.minRadius = std::min(ink.minRadius, r);
      ink.maxRadius = std::max(ink.maxRadius, r);
    }
  }
  return ink;
}

TEST(Title, UnderASquareCoverItsInkStaysOnItsPlate) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in = widget_scene(WidgetStyle::SquareCover, solid(kGreen));
  // The plate: S wide, 0.18 S (held to 29) high, a gap of 0.045 S under the cover:
  // 372..588 x 387.72..416.72.
  const float left = 372, right = 588, top = 387.72f, bottom = 416.72f;
  struct Case {
    const char* tag;
    const wchar_t* title;
    bool fills;
  };
  for (const Case& t : {Case{"short", L"Orvel", false},
                        Case{"long", L"A title far too long to fit on the plate under the cover", true}}) {
    SCOPED_TRACE(t.tag);
    in.playback.title = std::make_shared<const std::wstring>(t.title);
    ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, t.tag), S_OK);
    const Ink ink = find_ink(stage.canvas, 120);
    EXPECT_GT(ink.count, 30);
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, right);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, bottom);
    if (t.fills) {
      EXPECT_LE(ink.left, left + 25);
      EXPECT_GE(ink.right, right - 25);
    } else {
      EXPECT_NEAR((ink.left + ink.right + 1) / 2.0f, 480.0f, 3.0f);  // centred
      EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0f, (top + bottom) / 2, 4.0f);
      // The plate itself, beside the short title.
      EXPECT_TRUE(close_to(stage.canvas.at(376, 402), over(kBlack, rgb8(22, 21, 25), 0.9f), 1));
    }
  }
}

TEST(Title, OnTheCassettesBody) {
  Stage stage;
  SceneInputs in = widget_scene(WidgetStyle::Cassette, solid(kGreen));
  in.playback.title = std::make_shared<const std::wstring>(L"Orvel");
  ASSERT_NO_FATAL_FAILURE(draw_on_new_stage(stage, 960, 540, in, "cassette"));
  // Plate 1.31 S x 0.14 S from y = cy + 0.343 S: 338.5..621.5 x 344.1..374.3, cream,
  // with dark text in its middle.
  const Bgra cream = bgra_of(make_colorref(233, 223, 200));
  EXPECT_TRUE(close_to(stage.canvas.at(344, 359), cream, 1));
  EXPECT_TRUE(close_to(stage.canvas.at(615, 359), cream, 1));
  int text = 0;
  for (int y = 345; y < 374; ++y) {
    for (int x = 339; x < 621; ++x) text += stage.canvas.at(x, y).r < 120 ? 1 : 0;
  }
  EXPECT_GT(text, 30);
}

TEST(Title, OnTheVinylDiscItBendsAroundTheLabelAndTurns) {
  Stage stage;
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, 960, 540));
  SceneInputs in = widget_scene(WidgetStyle::VinylDisc, solid(kGreen));
  in.playback.title = std::make_shared<const std::wstring>(L"Orvel Wallpaper");
  // Made in a square of D = 216 (= S): the text runs on the circle of R = 83.4 about
  // the centre, 30.24 high, over at most 1.025 radians either side of straight down.
  const double r = 0.386 * 216, half = 0.14 * 216 / 2;
  const double lowest = r * std::cos(1.025) - half;
  for (const float angle : {0.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    in.discAngle = angle;
    ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, "angle" + std::to_string(static_cast<int>(angle))), S_OK);
    const Ink ink = find_ink(stage.canvas, 150);
    EXPECT_GT(ink.count, 30);
    EXPECT_GE(ink.minRadius, r - half - 2);
    EXPECT_LE(ink.maxRadius, r + half + 2);
    if (angle == 0.0f) {
      EXPECT_GE(ink.top, kCy + lowest - 2);  // on the lower arc
    } else {
      EXPECT_LE(ink.bottom, kCy - lowest + 2);  // turned onto the upper arc
    }
    EXPECT_NEAR((ink.left + ink.right + 1) / 2.0f, kCx, 3.0f);
  }
}

}  // namespace
}  // namespace orvel::test
