/*
 * Works out the media widget's appearance without a graphics API. It picks the style from
 * CoverShape and the accent from the Track or the settings, and decides whether the widget shows.
 * It also plans the glow ellipse, checks cover pixels before upload, and computes the crop and fit
 * rectangles. The vinyl texture is shaded pixel by pixel on the CPU. The cassette is returned as a
 * fixed list of primitives placed from the widget centre and size. The Direct2D renderer calls
 * these functions each frame and does the drawing.
 */
#include "render/media_widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvel {

WidgetStyle widget_style(std::uint32_t coverShape) {
  // The raw number is cast to the enum first, so any value other than the two named styles reaches
  // default.
  switch (static_cast<WidgetStyle>(coverShape)) {
    case WidgetStyle::SquareCover:
      return WidgetStyle::SquareCover;
    case WidgetStyle::Cassette:
      return WidgetStyle::Cassette;
    default:
      return WidgetStyle::VinylDisc;
  }
}

std::uint32_t player_accent(std::uint32_t playerKind) {
  // Kinds 1 to 3 index the first three entries. Kind 0 and anything above 3 take the last entry.
  if (playerKind >= 1 && playerKind <= 3) return kPlayerAccents[playerKind - 1];
  return kPlayerAccents.back();
}

WidgetAccent widget_accent(const WidgetSettings& widget, const Track& track) {
  std::uint32_t rgb = 0;
  // A Track accent of 0 counts as none, so the choice falls through to the player accent.
  if (widget.CoverArtworkAccent == 1 && track.accent != 0) {
    rgb = track.accent;
  } else if (widget.PlayerAccent == 1) {
    rgb = player_accent(static_cast<std::uint32_t>(track.playerKind));
  } else {
    // CoverAccent is in COLORREF byte order. A red user accent of 0x0000FF keys as 0x010000FF,
    // while a blue Track accent of 0x0000FF keys as 0x0000FF.
    return WidgetAccent{color_from_colorref(widget.CoverAccent), widget.CoverAccent | (1u << 24)};
  }
  return WidgetAccent{color_from_rgb(rgb), rgb};
}

bool widget_shown(const WidgetSettings& widget, const Track* track, bool coverReady) {
  if (track == nullptr || widget.ShowCover != 1) return false;
  // A cassette shows even without a cover bitmap; the other styles need one.
  return coverReady || widget_style(widget.CoverShape) == WidgetStyle::Cassette;
}

WidgetGlowStops widget_glow_stops(const ColorF& accent) {
  const auto at = [&accent](float alpha) { return ColorF{accent.r, accent.g, accent.b, alpha}; };
  // Only alpha changes along the gradient: 0.54 at the centre, fading to 0 at the rim.
  return {{{0.0f, at(0.54f)}, {0.42f, at(0.22f)}, {0.76f, at(0.05f)}, {1.0f, at(0.0f)}}};
}

WidgetGlow plan_widget_glow(const WidgetSettings& widget, const MediaWidgetLayout& layout) {
  WidgetGlow g;
  // The plan is filled even when the glow is off, so the renderer checks drawn.
  g.drawn = widget.CoverGlowStrength > 0;
  const float size = static_cast<float>(widget.CoverGlowSize) / 100.0f;
  g.centerX = layout.centerX;
  g.centerY = layout.centerY;
  // The glow is wider than it is tall. With CoverGlowSize 100 and size 200, the radii are 430 by
  // 310; CoverGlowStrength 100 gives opacity 0.5.
  g.radiusX = size * 2.15f * layout.size;
  g.radiusY = size * 1.55f * layout.size;
  g.opacity = static_cast<float>(widget.CoverGlowStrength) / 200.0f;
  return g;
}

bool cover_pixels_usable(const Track& track) {
  // A zero side is rejected first because width divides the buffer size below.
  if (track.width == 0 || track.height == 0 || track.width > kMaxCoverSide || track.height > kMaxCoverSide) {
    return false;
  }
  // Counts the whole rows the buffer holds, without multiplying width by height. A 100 × 100 cover
  // with 39,999 bytes has 99 rows and is rejected.
  return track.pixels.size() / 4 / track.width >= track.height;
}

RectF centred_square_crop(std::uint32_t width, std::uint32_t height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float m = std::min(w, h);
  // A 640 × 480 cover gives {80, 0, 560, 480}.
  return RectF{(w - m) / 2.0f, (h - m) / 2.0f, (w + m) / 2.0f, (h + m) / 2.0f};
}

RectF fit_inside(const RectF& area, float width, float height) {
  // The smaller of the two scales makes both sides fit. A 400 × 400 image in a 200 × 100 area
  // scales by 0.25 to 100 × 100.
  const float scale = std::min((area.right - area.left) / width, (area.bottom - area.top) / height);
  const float cx = (area.left + area.right) / 2.0f;
  const float cy = (area.top + area.bottom) / 2.0f;
  const float hw = width * scale / 2.0f;
  const float hh = height * scale / 2.0f;
  return RectF{cx - hw, cy - hh, cx + hw, cy + hh};
}

// The span must hold at least kVinylTextureSide squared words; row y starts at y ×
// kVinylTextureSide.
void shade_vinyl_texture(std::span<std::uint32_t> pixels) {
  constexpr float half = static_cast<float>(kVinylTextureSide) / 2.0f;
  const float pi = std::numbers::pi_v<float>;
  for (std::uint32_t y = 0; y < kVinylTextureSide; ++y) {
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * kVinylTextureSide;
    // Pixel centres are mapped to -1..1 on each axis, with y growing downward.
    const float ny = (static_cast<float>(y) + 0.5f - half) / half;
    for (std::uint32_t x = 0; x < kVinylTextureSide; ++x) {
      const float nx = (static_cast<float>(x) + 0.5f - half) / half;
      const float r = std::sqrt(nx * nx + ny * ny);  // 1 at the disc's edge
      // One pixel of anti-aliased edge.
      const float a = std::clamp((1.0f - r) * half + 0.5f, 0.0f, 1.0f);
      if (a == 0.0f) {
        row[x] = 0;
        continue;
      }
      // Two light wedges on the diagonal from the upper right to the lower left.
      const float t = (nx - ny) / (std::max(r, 0.001f) * 1.414214f);
      const float t2 = t * t;
      const float t4 = t2 * t2;
      const float sheen = t4 * t4;
      // u maps radius 0.61..0.975 to 0..1. band ramps in over the first 1/16 of that and out over
      // the last 1/24. cos(24πu) makes twelve periods across it, one per groove.
      const float u = (r - 0.61f) / 0.365f;
      const float band = std::clamp(16.0f * u, 0.0f, 1.0f) * std::clamp(24.0f * (1.0f - u), 0.0f, 1.0f);
      const float groove = band * (0.5f + 0.5f * std::cos(24.0f * pi * u));
      // The rim peaks at r = 0.986 and fades to nothing about 0.0105 either side.
      const float rim = std::clamp(1.0f - 95.0f * std::fabs(r - 0.986f), 0.0f, 1.0f);
      // Grey never drops below 14 and is capped at 118, so the disc stays dark.
      const float grey =
          std::min(118.0f, (19.0f * sheen + 3.0f) * rim + (66.0f * sheen + 9.0f) * groove + (7.0f * sheen + 14.0f));
      // Grey is multiplied by coverage so the colour is premultiplied, matching the alpha.
      const auto g = static_cast<std::uint32_t>(grey * a + 0.5f);
      const auto alpha = static_cast<std::uint32_t>(a * 255.0f + 0.5f);
      row[x] = (alpha << 24) | (g << 16) | (g << 8) | g;
    }
  }
}

// Equal to three times the disc angle converted to radians.
float reel_phase(float discAngleDegrees) { return discAngleDegrees * std::numbers::pi_v<float> / 60.0f; }

namespace {

constexpr ColorF kCassetteBody = rgb255(17, 17, 19);
constexpr ColorF kCassetteLabel = rgb255(200, 200, 197);
constexpr ColorF kCassetteLabelTop = rgb255(244, 242, 236);
constexpr ColorF kCassetteRule = rgb255(50, 50, 55);
constexpr ColorF kCassetteNote = rgb255(51, 50, 56);
constexpr ColorF kCassetteDark = rgb255(21, 21, 24);  // window, tape strip, reel teeth
constexpr ColorF kCassetteHub = rgb255(235, 233, 227);

constexpr std::array<float, 5> kRuleRows = {0.155f, 0.237f, 0.319f, 0.401f, 0.483f};
// Note heads left and right of the window, their stems rising on the right side.
constexpr std::array<float, 2> kNoteX = {0.155f, 0.82f};
constexpr std::array<float, 2> kReelX = {0.326f, 0.674f};

}  // namespace

CassetteDrawing plan_cassette(float centerX, float centerY, float size, float discAngleDegrees) {
  // The cassette is 1.56 S wide and S high. at and box map fractions of that box to pixels from
  // its top-left corner.
  const float width = 1.56f * size;
  const float x0 = centerX - width / 2.0f;
  const float y0 = centerY - size / 2.0f;
  const auto at = [&](float fx, float fy) { return ShapePoint{x0 + fx * width, y0 + fy * size}; };
  const auto box = [&](float fx0, float fx1, float fy0, float fy1) {
    return RectF{x0 + fx0 * width, y0 + fy0 * size, x0 + fx1 * width, y0 + fy1 * size};
  };

  CassetteDrawing d;
  d.add(rounded_rect(box(0.0f, 1.0f, 0.0f, 1.0f), 0.12f * size, kCassetteBody));
  d.add(rounded_rect(box(0.055f, 0.945f, 0.08f, 0.82f), 0.105f * size, kCassetteLabel));
  d.add(rounded_rect(box(0.055f, 0.945f, 0.08f, 0.57f), 0.105f * size, kCassetteLabelTop));
  for (const float fy : kRuleRows) d.add(line(at(0.1f, fy), at(0.9f, fy), 0.008f * size, kCassetteRule));
  for (const float fx : kNoteX) {
    d.add(ellipse(at(fx, 0.41f), 0.048f * size, 0.035f * size, kCassetteNote));
    // The stem starts at the note head and rises to 0.24 of the height; y grows downward.
    d.add(line(at(fx + 0.035f, 0.41f), at(fx + 0.035f, 0.24f), 0.018f * size, kCassetteNote));
  }
  const RectF window = box(0.265f, 0.735f, 0.115f, 0.555f);
  d.add(rounded_rect(window, 0.032f * size, kCassetteDark));
  // The Cover part carries only its rectangle; draw_cassette supplies the bitmap, or none.
  Primitive cover;
  cover.kind = PrimitiveKind::Cover;
  const float inset = 0.014f * size;  // half of the 0.028 S margin on each side
  cover.rect = RectF{window.left + inset, window.top + inset, window.right - inset, window.bottom - inset};
  d.add(cover);
  // Tape strip under the window.
  d.add(rounded_rect(box(0.255f, 0.745f, 0.595f, 0.775f), 0.09f * size, kCassetteDark));

  const float phase = reel_phase(discAngleDegrees);
  for (const float fx : kReelX) {
    const ShapePoint hub = at(fx, 0.685f);
    d.add(ellipse(hub, 0.061f * size, 0.061f * size, kCassetteHub));
    for (int i = 0; i < 6; ++i) {
      // Six teeth at 60° steps, turned by the reel phase. Each runs from 0.044 S to 0.063 S, just
      // past the hub's 0.061 S radius.
      const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 3.0f + phase;
      const float c = std::cos(a);
      const float s = std::sin(a);
      d.add(line(ShapePoint{hub.x + 0.044f * size * c, hub.y + 0.044f * size * s},
                 ShapePoint{hub.x + 0.063f * size * c, hub.y + 0.063f * size * s}, 0.014f * size, kCassetteDark));
    }
  }
  return d;
}

}  // namespace orvel
