/*
 * Tests the device-free helpers behind the media widget: picking its accent colour and glow cache
 * key, planning the glow's ellipse, opacity and gradient stops, deciding whether the widget is
 * shown, validating and cropping cover pixels, shading the vinyl texture, and planning the
 * cassette as an ordered list of primitives. Each helper takes settings, a Track or plain numbers
 * and returns values, so the tests compare fields directly. The glow and cassette cases use S =
 * 100, so that proportions of S read directly as pixels.
 */
#include "render/media_widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/render/color_checks.h"

namespace orvel {
namespace {

using test::expect_color;
using test::rgb8;

// Builds a Track with only the player kind and the cover's accent set. An accent of 0 acts as a
// cover without an accent, as the fallback cases show.
Track track_of(std::uint32_t kind, std::uint32_t accent) {
  Track t;
  t.playerKind = static_cast<PlayerKind>(kind);
  t.accent = accent;
  return t;
}

TEST(WidgetAccent, CoverThenPlayerThenTheUsersColour) {
  struct Case {
    const char* name;
    std::uint8_t playerAccent, artworkAccent;
    Track track;
    ColorF color;
    std::uint32_t key;
  };
  // Order of preference: the cover's accent when CoverArtworkAccent is on and the Track has one;
  // then the player's brand colour when PlayerAccent is on; then the user's CoverAccent. Unknown
  // kinds and kind 0 get the neutral 0xC3BEB4. The user's key carries bit 24, so it stays apart
  // from 24-bit cover and player keys.
  const Case cases[] = {
      {"defaults with a Spotify track", 1, 0, track_of(1, 0x123456), rgb8(0x2A, 0xCB, 0x79), 0x2ACB79},
      {"Apple Music", 1, 0, track_of(2, 0), rgb8(0xFB, 0x52, 0x6F), 0xFB526F},
      {"YouTube Music", 1, 0, track_of(3, 0), rgb8(0xFF, 0x34, 0x34), 0xFF3434},
      {"any other kind", 1, 0, track_of(7, 0), rgb8(0xC3, 0xBE, 0xB4), 0xC3BEB4},
      {"no player", 1, 0, track_of(0, 0), rgb8(0xC3, 0xBE, 0xB4), 0xC3BEB4},
      // CoverAccent 12628128 is a COLORREF: red 0xA0, green 0xB0, blue 0xC0.
      {"player accent off", 0, 0, track_of(1, 0x123456), rgb8(0xA0, 0xB0, 0xC0), 12628128u | (1u << 24)},
      {"the cover's accent first", 1, 1, track_of(1, 0x123456), rgb8(0x12, 0x34, 0x56), 0x123456},
      {"a cover without accent falls to the player", 1, 1, track_of(1, 0), rgb8(0x2A, 0xCB, 0x79), 0x2ACB79},
      {"...or to the user's colour", 0, 1, track_of(1, 0), rgb8(0xA0, 0xB0, 0xC0), 12628128u | (1u << 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetSettings w;
    w.PlayerAccent = c.playerAccent;
    w.CoverArtworkAccent = c.artworkAccent;
    const WidgetAccent a = widget_accent(w, c.track);
    expect_color(a.color, c.color);
    EXPECT_EQ(a.glowKey, c.key);
  }
  // The same bytes as a COLORREF and as 0xRRGGBB never share a key.
  WidgetSettings user;
  user.PlayerAccent = 0;
  user.CoverAccent = 0x2ACB79;
  EXPECT_NE(widget_accent(user, track_of(1, 0)).glowKey, 0x2ACB79u);
}

TEST(WidgetAccent, GlowPlacementAndStops) {
  MediaWidgetLayout layout;
  layout.centerX = 400;
  layout.centerY = 300;
  layout.size = 100;
  struct Case {
    std::uint32_t glowSize, strength;
    bool drawn;
    float rx, ry, opacity;
  };
  // Radii are 2.15 S and 1.55 S scaled by CoverGlowSize percent; at 250 %, 2.15 × 100 × 2.5 =
  // 537.5. Opacity is strength / 200 in these cases. Strength 0 still gets radii but is not drawn.
  for (const Case c : {Case{100, 100, true, 215, 155, 0.5f}, Case{250, 200, true, 537.5f, 387.5f, 1.0f},
                       Case{35, 0, false, 75.25f, 54.25f, 0.0f}}) {
    WidgetSettings w;
    w.CoverGlowSize = c.glowSize;
    w.CoverGlowStrength = c.strength;
    const WidgetGlow g = plan_widget_glow(w, layout);
    EXPECT_EQ(g.drawn, c.drawn);
    EXPECT_EQ(g.centerX, 400.0f);
    EXPECT_EQ(g.centerY, 300.0f);
    EXPECT_NEAR(g.radiusX, c.rx, 1e-3f);
    EXPECT_NEAR(g.radiusY, c.ry, 1e-3f);
    EXPECT_NEAR(g.opacity, c.opacity, 1e-6f);
  }
  const ColorF accent = rgb8(10, 20, 30);
  const WidgetGlowStops stops = widget_glow_stops(accent);
  // Four stops in the accent's own colour, with alpha falling from 0.54 at the centre to 0 at the
  // rim.
  const float positions[] = {0.0f, 0.42f, 0.76f, 1.0f};
  const float alphas[] = {0.54f, 0.22f, 0.05f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(stops[i].position, positions[i]);
    expect_color(stops[i].color, ColorF{accent.r, accent.g, accent.b, alphas[i]});
  }
}

TEST(MediaWidget, ShownOnlyWithATrackAndACoverUnlessCassette) {
  const Track track;
  struct Case {
    const char* name;
    std::uint8_t show;
    std::uint32_t shape;
    bool hasTrack, coverReady, shown;
  };
  // Only the cassette is shown without cover pixels, since its window can stay empty. ShowCover
  // off or no track hides it in every case here.
  const Case cases[] = {
      {"disc with its cover", 1, 0, true, true, true},
      {"disc without cover pixels", 1, 0, true, false, false},
      {"square cover without pixels", 1, 1, true, false, false},
      {"cassette with an empty window", 1, 2, true, false, true},
      {"widget off", 0, 2, true, true, false},
      {"no track", 1, 2, false, false, false},
  };
  for (const Case& c : cases) {
    WidgetSettings w;
    w.ShowCover = c.show;
    w.CoverShape = c.shape;
    EXPECT_EQ(widget_shown(w, c.hasTrack ? &track : nullptr, c.coverReady), c.shown) << c.name;
  }
  // Shape values past the known styles fall back to the vinyl disc.
  EXPECT_EQ(widget_style(2), WidgetStyle::Cassette);
  EXPECT_EQ(widget_style(1), WidgetStyle::SquareCover);
  EXPECT_EQ(widget_style(0), WidgetStyle::VinylDisc);
  EXPECT_EQ(widget_style(9), WidgetStyle::VinylDisc);
}

TEST(CoverUpload, OnlyWholeBuffersOfAtMost512APixelSideAreUsed) {
  struct Case {
    const char* name;
    std::uint32_t w, h;
    std::size_t bytes;
    bool usable;
  };
  // Pixels are usable only when the byte count equals width × height × 4 exactly and each side is
  // from 1 to 512. The last case pairs a side of 0x80000000 with a 16-byte buffer.
  const Case cases[] = {
      {"300 x 200, exact", 300, 200, 300 * 200 * 4, true},
      {"512 x 512", 512, 512, 512 * 512 * 4, true},
      {"1 x 1", 1, 1, 4, true},
      {"one byte short", 300, 200, 300 * 200 * 4 - 1, false},
      {"one row short", 300, 200, 300 * 199 * 4, false},
      {"pixels but width 0", 0, 200, 300 * 200 * 4, false},
      {"pixels but height 0", 300, 0, 300 * 200 * 4, false},
      {"no pixels", 300, 200, 0, false},
      {"513 wide", 513, 1, 513 * 4, false},
      {"513 tall", 1, 513, 513 * 4, false},
      {"sides far past the limit", 0x80000000u, 2, 16, false},
  };
  for (const Case& c : cases) {
    Track t;
    t.width = c.w;
    t.height = c.h;
    t.pixels.assign(c.bytes, 0x7F);
    EXPECT_EQ(cover_pixels_usable(t), c.usable) << c.name;
  }
}

TEST(CoverUpload, SquareCropAndFitInsideTheCassetteWindow) {
  // The square's side is the shorter side, centred along the longer one: (301 - 200) / 2 = 50.5,
  // so a crop may start on a half texel.
  EXPECT_EQ(centred_square_crop(300, 200), (RectF{50, 0, 250, 200}));
  EXPECT_EQ(centred_square_crop(200, 300), (RectF{0, 50, 200, 250}));
  EXPECT_EQ(centred_square_crop(301, 200), (RectF{50.5f, 0, 250.5f, 200}));
  EXPECT_EQ(centred_square_crop(64, 64), (RectF{0, 0, 64, 64}));
  // A 3:2 image keeps its whole width in a square and is centred vertically.
  const RectF wide = fit_inside(RectF{10, 20, 110, 120}, 300, 200);
  EXPECT_NEAR(wide.left, 10, 1e-4f);
  EXPECT_NEAR(wide.right, 110, 1e-4f);
  EXPECT_NEAR(wide.top, 70 - 100.0f / 3, 1e-4f);
  EXPECT_NEAR(wide.bottom, 70 + 100.0f / 3, 1e-4f);
  // A 3:2 image in a 300 × 100 box is bound by height: it becomes 150 wide, centred at x 150, so
  // it spans 75 to 225.
  const RectF tall = fit_inside(RectF{0, 0, 300, 100}, 30, 20);
  EXPECT_NEAR(tall.left, 75, 1e-4f);
  EXPECT_NEAR(tall.right, 225, 1e-4f);
  EXPECT_NEAR(tall.top, 0, 1e-4f);
  EXPECT_NEAR(tall.bottom, 100, 1e-4f);
}

// Grey and alpha of one pixel: the texture is premultiplied grey.
struct Texel {
  int grey, alpha;
};
// Reads one texel of the 512-wide texture: alpha is in the top byte and grey in each of the three
// lower bytes. The two checks fail the test if the channels differ.
Texel texel(const std::vector<std::uint32_t>& px, int x, int y) {
  const std::uint32_t p = px[static_cast<std::size_t>(y) * 512 + x];
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  return Texel{static_cast<int>(p & 0xFF), static_cast<int>(p >> 24)};
}

TEST(VinylTexture, CentreGroovesSheenAndEdge) {
  // The buffer is first filled with a non-zero pattern, so the zero corners prove the shader
  // writes texels outside the disc too.
  std::vector<std::uint32_t> px(512 * 512, 0xDEADBEEF);
  shade_vinyl_texture(px);
  for (const auto& [x, y, grey] : {std::array<int, 3>{255, 255, 14}, {256, 256, 14}, {384, 128, 72}}) {
    const Texel t = texel(px, x, y);
    EXPECT_EQ(t.alpha, 255) << x << "," << y;
    EXPECT_EQ(t.grey, grey) << x << "," << y;
  }
  for (const auto& [x, y] : {std::array<int, 2>{0, 0}, {511, 0}, {0, 511}, {511, 511}}) {
    EXPECT_EQ(px[static_cast<std::size_t>(y) * 512 + x], 0u) << x << "," << y;
  }
  int partial = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      const Texel t = texel(px, x, y);
      // Premultiplied grey never exceeds alpha, and never exceeds 118 anywhere.
      ASSERT_LE(t.grey, std::min(118, t.alpha));
      if (t.alpha == 0 || t.alpha == 255) continue;
      ++partial;
      // Any partly covered texel must lie within half a pixel of the rim at radius 256, which
      // keeps the antialiased edge to a single ring.
      const double r = std::hypot(x + 0.5 - 256, y + 0.5 - 256);
      ASSERT_LE(std::fabs(r - 256), 0.5 + 1e-3) << x << "," << y;
    }
  }
  EXPECT_GT(partial, 0);
}

TEST(Cassette, PartsInPaintingOrder) {
  // With S = 100 the body is 1.56 S = 156 wide and S high, so its top-left corner is (400 - 78,
  // 300 - 50).
  const float s = 100, cx = 400, cy = 300, x0 = 400 - 78, y0 = 250;
  const CassetteDrawing d = plan_cassette(cx, cy, s, 0.0f);
  // 29 primitives in order: body, label, label top, five rules, four note parts, window, cover,
  // tape window, then two reels of one hub and six teeth each (15-21 and 22-28).
  ASSERT_EQ(d.count, 29u);
  const auto box = [&](float fx0, float fx1, float fy0, float fy1) {
    return RectF{x0 + fx0 * 156, y0 + fy0 * s, x0 + fx1 * 156, y0 + fy1 * s};
  };
  const auto expect_rect = [](const Primitive& p, const RectF& r, float radius, const ColorF& c) {
    EXPECT_EQ(p.kind, PrimitiveKind::RoundedRect);
    EXPECT_NEAR(p.rect.left, r.left, 1e-3f);
    EXPECT_NEAR(p.rect.top, r.top, 1e-3f);
    EXPECT_NEAR(p.rect.right, r.right, 1e-3f);
    EXPECT_NEAR(p.rect.bottom, r.bottom, 1e-3f);
    EXPECT_NEAR(p.radius, radius, 1e-4f);
    expect_color(p.color, c);
  };
  // Corner radii scale with S: 0.12 S for the body, 0.105 S for the label, 0.032 S for the window
  // and 0.09 S for the tape window.
  expect_rect(d.items[0], box(0, 1, 0, 1), 12, rgb8(17, 17, 19));
  expect_rect(d.items[1], box(0.055f, 0.945f, 0.08f, 0.82f), 10.5f, rgb8(200, 200, 197));
  expect_rect(d.items[2], box(0.055f, 0.945f, 0.08f, 0.57f), 10.5f, rgb8(244, 242, 236));
  const float rules[] = {0.155f, 0.237f, 0.319f, 0.401f, 0.483f};
  for (int i = 0; i < 5; ++i) {
    const Primitive& p = d.items[3 + i];
    EXPECT_EQ(p.kind, PrimitiveKind::Line);
    EXPECT_NEAR(p.p0.x, x0 + 15.6f, 1e-3f);
    EXPECT_NEAR(p.p1.x, x0 + 140.4f, 1e-3f);
    EXPECT_NEAR(p.p0.y, y0 + rules[i] * s, 1e-3f);
    EXPECT_NEAR(p.width, 0.8f, 1e-4f);
  }
  // Note heads, their stems from fy 0.41 up to 0.24.
  EXPECT_EQ(d.items[8].kind, PrimitiveKind::Ellipse);
  EXPECT_NEAR(d.items[8].p0.x, x0 + 0.155f * 156, 1e-3f);
  // For an ellipse, p1 holds the radii rather than a second point: 4.8 by 3.5 at S = 100.
  EXPECT_NEAR(d.items[8].p1.x, 4.8f, 1e-4f);
  EXPECT_NEAR(d.items[8].p1.y, 3.5f, 1e-4f);
  EXPECT_NEAR(d.items[9].p0.x, x0 + 0.19f * 156, 1e-3f);
  EXPECT_NEAR(d.items[9].p0.y, y0 + 41, 1e-3f);
  EXPECT_NEAR(d.items[9].p1.y, y0 + 24, 1e-3f);
  EXPECT_NEAR(d.items[11].p0.x, x0 + 0.855f * 156, 1e-3f);
  expect_rect(d.items[12], box(0.265f, 0.735f, 0.115f, 0.555f), 3.2f, rgb8(21, 21, 24));
  // The cover fits the window less 0.028 S.
  EXPECT_EQ(d.items[13].kind, PrimitiveKind::Cover);
  const RectF window = box(0.265f, 0.735f, 0.115f, 0.555f);
  // The cover is inset by 0.014 S = 1.4 on each side, so it is 2.8 narrower than the window.
  EXPECT_NEAR(d.items[13].rect.right - d.items[13].rect.left, window.right - window.left - 2.8f, 1e-3f);
  EXPECT_NEAR(d.items[13].rect.top, window.top + 1.4f, 1e-3f);
  expect_rect(d.items[14], box(0.255f, 0.745f, 0.595f, 0.775f), 9, rgb8(21, 21, 24));
  for (const int hub : {15, 22}) {
    EXPECT_EQ(d.items[hub].kind, PrimitiveKind::Ellipse);
    EXPECT_NEAR(d.items[hub].p1.x, 6.1f, 1e-4f);
    expect_color(d.items[hub].color, rgb8(235, 233, 227));
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(d.items[hub + i].kind, PrimitiveKind::Line);
  }
  EXPECT_NEAR(d.items[15].p0.x, x0 + 0.326f * 156, 1e-3f);
  EXPECT_NEAR(d.items[22].p0.x, x0 + 0.674f * 156, 1e-3f);
  EXPECT_NEAR(d.items[22].p0.y, y0 + 68.5f, 1e-3f);
}

TEST(Cassette, ReelsTurnThreeTimesAsFastAsTheDisc) {
  // The disc angle in degrees, tripled and converted to radians: 3 × 90° = 270° = 1.5 π.
  EXPECT_NEAR(reel_phase(90.0f), 1.5f * std::numbers::pi_v<float>, 1e-5f);
  // At a phase of 1.5 pi the first tooth points straight up, half-way between the
  // teeth at angle 0 (which point along multiples of 60 degrees).
  const float s = 100;
  for (const float angle : {0.0f, 90.0f}) {
    const CassetteDrawing d = plan_cassette(400, 300, s, angle);
    const Primitive& hub = d.items[15];
    for (int i = 0; i < 6; ++i) {
      // Tooth i points at i × 60° plus three times the disc angle, since π / 60 = 3 × π / 180. It
      // runs from radius 4.4 to 6.3 about the hub's centre.
      const float a = i * std::numbers::pi_v<float> / 3 + angle * std::numbers::pi_v<float> / 60;
      const Primitive& tooth = d.items[16 + i];
      EXPECT_NEAR(tooth.p0.x, hub.p0.x + 4.4f * std::cos(a), 1e-3f);
      EXPECT_NEAR(tooth.p0.y, hub.p0.y + 4.4f * std::sin(a), 1e-3f);
      EXPECT_NEAR(tooth.p1.x, hub.p0.x + 6.3f * std::cos(a), 1e-3f);
      EXPECT_NEAR(tooth.p1.y, hub.p0.y + 6.3f * std::sin(a), 1e-3f);
      EXPECT_NEAR(tooth.width, 1.4f, 1e-4f);
    }
  }
  // At 90°, tooth 0 points at 1.5 π. With y growing downwards, sin(1.5 π) = -1 puts its outer end
  // straight above its inner end.
  const Primitive upright = plan_cassette(400, 300, s, 90.0f).items[16];
  EXPECT_NEAR(upright.p1.x, upright.p0.x, 1e-3f);
  EXPECT_LT(upright.p1.y, upright.p0.y);
}

}  // namespace
}  // namespace orvel
