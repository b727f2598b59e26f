// The song title of the media widget without any drawing: its font and box per widget
// style, the plate it sits on, the geometry that bends it around the vinyl label, and
// the choice of a font family the system actually has.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/media_widget_layout.h"
#include "render/palette.h"
#include "render/scene_frame.h"
#include "render/scene_primitives.h"
#include "settings/settings_record.h"

namespace orvel {

enum class TitleFont : std::uint8_t { Sans = 0, Mono = 1 };

// The family each font names, then families tried in turn when the system lacks it.
struct TitleFontChoice {
  std::wstring_view named;
  std::array<std::wstring_view, 4> fallbacks;
};
inline constexpr std::array<TitleFontChoice, 2> kTitleFonts = {{
    {L"Segoe UI", {L"Tahoma", L"Arial", L"Liberation Sans", L"DejaVu Sans"}},
    {L"Consolas", {L"Lucida Console", L"Courier New", L"Liberation Mono", L"DejaVu Sans Mono"}},
}};

// A family the collection has: the named one, else the first fallback present, else
// the collection's first family (firstFamily() returns it, empty for an empty
// collection). Empty means no family at all, so no title. DirectWrite lays out
// nothing for a family it lacks, so the title would otherwise vanish without a trace.
template <typename Exists, typename First>
std::wstring choose_font_family(const TitleFontChoice& choice, Exists&& exists, First&& firstFamily) {
  if (exists(choice.named)) return std::wstring(choice.named);
  for (const std::wstring_view family : choice.fallbacks) {
    if (exists(family)) return std::wstring(family);
  }
  return firstFamily();
}

inline constexpr ColorF kTitleVinylText = rgb255(231, 224, 211);
inline constexpr ColorF kTitleSquarePlate = rgb255(22, 21, 25, 0.9f);
inline constexpr ColorF kTitleSquareText = rgb255(245, 241, 233);
inline constexpr ColorF kTitleCassettePlate = rgb255(233, 223, 200);
inline constexpr ColorF kTitleCassetteText = rgb255(36, 32, 27);

inline constexpr int kTitleFontWeight = 600;  // semi-bold

// The text box of one widget style at widget size S. The disc's title is made in a
// square of side D (S held to 192..1536) along a circle of radius R about its centre.
struct TitleMetrics {
  TitleFont font = TitleFont::Sans;
  float fontSize = 0.0f;
  float layoutWidth = 0.0f;
  float layoutHeight = 0.0f;
  float squareSide = 0.0f;  // D, disc only
  float radius = 0.0f;      // R, disc only
};
TitleMetrics title_metrics(WidgetStyle style, float size);

// Where the plate and the text go under a square cover or on the cassette's body,
// for a layout of width and height (Wt, Ht).
struct TitlePlate {
  RectF rect;
  float radius = 0.0f;
  ColorF plate;
  ColorF text;
};
TitlePlate plan_title_plate(const MediaWidgetLayout& layout, WidgetStyle style, float width, float height);

// The box around the lower arc of the circle of radius R in the title square of side
// D, in whole pixels of that square: the size and place of the bent title bitmap.
RectF bent_title_bounds(const TitleMetrics& m);
// The same box as fractions of D, which is what the renderer keeps.
RectF bent_title_fractions(const RectF& bounds, float squareSide);

// One 2-unit slice of the flat title: source columns sourceLeft..sourceRight, drawn
// centred on centre (a point of the circle, in the bent bitmap's pixels) and turned by
// degrees so that the text follows the arc with its top towards the centre.
inline constexpr float kTitleSliceWidth = 2.0f;
struct TitleSlice {
  float sourceLeft = 0.0f;
  float sourceRight = 0.0f;
  ShapePoint centre;
  float degrees = 0.0f;
};
inline int bent_title_slice_count(float layoutWidth) {
  return layoutWidth > 0.0f ? static_cast<int>(std::ceil(layoutWidth / kTitleSliceWidth)) : 0;
}
TitleSlice bent_title_slice(const TitleMetrics& m, const RectF& bounds, int index);

// Where the bent bitmap goes over a disc of side S at the layout's centre: the title
// square mapped onto the disc's square (fractions from bent_title_fractions).
RectF bent_title_destination(const MediaWidgetLayout& layout, const RectF& fractions);

}  // namespace orvel
