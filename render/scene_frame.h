// The frame of the scene without any drawing: the design canvas, its mapping onto
// the render target, and the inputs a frame derives from the widget block and Track.
#pragma once

#include <array>
#include <cstdint>

#include "music/band_levels.h"
#include "music/track.h"
#include "settings/settings_record.h"

namespace orvel {


// Every scene geometry is laid out on this canvas; percent settings become canvas
// units by x * 9.6 and y * 5.4.
inline constexpr float kCanvasWidth = 960.0f;
inline constexpr float kCanvasHeight = 540.0f;
inline constexpr float kUnitsPerPercentX = kCanvasWidth / 100.0f;
inline constexpr float kUnitsPerPercentY = kCanvasHeight / 100.0f;

// The same six numbers, in the same order, as D2D1_MATRIX_3X2_F: a point (x, y)
// maps to (x m11 + y m21 + dx, x m12 + y m22 + dy).
struct Affine2D {
  float m11 = 1.0f, m12 = 0.0f;
  float m21 = 0.0f, m22 = 1.0f;
  float dx = 0.0f, dy = 0.0f;
  bool operator==(const Affine2D&) const = default;
};

// Left, top, right, bottom; canvas units or render pixels as the user says.
struct RectF {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  bool operator==(const RectF&) const = default;
};

// first applied, then second.
Affine2D compose(const Affine2D& first, const Affine2D& second);
// A mirror image about the horizontal line y = lineY.
Affine2D reflect_about_row(float lineY);

// The canvas stretched onto W x H, distorted when the target is not 16:9.
Affine2D stretch_transform(float width, float height);
// The canvas scaled evenly to cover W x H, centred vertically, with canvas x = anchorX
// at the target's centre as far as the canvas reaches.
Affine2D cover_fit_transform(float width, float height, float anchorX);
// Neon Bars stretches; every other style covers, Retro anchored where its sun stands.
Affine2D frame_transform(std::uint32_t style, float width, float height);

// The Retro sun stands at canvas x = 640, the other covered styles centre x = 530.
inline constexpr float kRetroAnchorX = 640.0f;
inline constexpr float kSceneAnchorX = 530.0f;

// The loudest of the bass bands 0-7: what the sun, ribbons and layers swell with.
float bass_level(const BandLevels& levels);

// A layer whose mask is the unit ellipse scaled by radius and moved to the centre:
// the disc of the Retro sun and of the vinyl label.
struct CircleMask {
  RectF bounds;  // the disc's bounding square, the layer's content bounds
  Affine2D maskTransform;
  bool operator==(const CircleMask&) const = default;
};
CircleMask circle_mask(float centerX, float centerY, float radius);

// Styles 1-4 paint a soft glow under the style; Neon Bars and Blank canvas do not.
bool draws_backdrop(std::uint32_t style);
inline constexpr float kBackdropCenterX = 590.0f;
inline constexpr float kBackdropCenterY = 315.0f;
inline constexpr float kBackdropRadiusX = 610.0f;
inline constexpr float kBackdropRadiusY = 360.0f;

// What tints the palette this frame: the player's pair only when the widget is on
// and matches the player, the cover's accent only when it takes the artwork's colour.
struct FrameAccent {
  std::uint32_t playerKind = 0;
  std::uint32_t coverAccent = 0;  // 0x00RRGGBB, 0 = none
  bool operator==(const FrameAccent&) const = default;
};
FrameAccent frame_accent(const WidgetSettings& widget, const Track* track);

}  // namespace orvel
