// The studio's dark look without any drawing: its twelve colours, which colours an
// owner-drawn button, tab or combo item takes in which state, the column colours of
// the gradient range preview, and the shapes of the painted check boxes, combo boxes
// and sliders. The drawing code only turns these into GDI and GDI+ calls.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/settings_record.h"
#include "studio/studio_layout.h"

namespace orvel {

// The studio's colours, 0xRRGGBB.
namespace studio_color {
inline constexpr std::uint32_t kOuter = 0x181817;          // outside the panels
inline constexpr std::uint32_t kPanel = 0x212120;          // panels and the statics on them
inline constexpr std::uint32_t kFace = 0x2C2B29;           // buttons, combo boxes, edits at rest
inline constexpr std::uint32_t kHover = 0x413D38;          // button under the mouse
inline constexpr std::uint32_t kPressed = 0x292826;        // button held down
inline constexpr std::uint32_t kAccent = 0xDBCFBD;         // active tab, Apply, selection, focus, slider
inline constexpr std::uint32_t kAccentPressed = 0xB9AC99;  // accented button held down
inline constexpr std::uint32_t kBorder = 0x484540;         // panel and control borders, slider track
inline constexpr std::uint32_t kText = 0xEFE8DC;
inline constexpr std::uint32_t kAccentText = 0x27221D;  // text on an accented face
inline constexpr std::uint32_t kDisabledText = 0xB3AB9E;
inline constexpr std::uint32_t kMarker = 0xEBF1FF;  // gradient range marks
}  // namespace studio_color

// 0xRRGGBB to the COLORREF layout GDI takes.
constexpr ColorRef to_colorref(std::uint32_t rgb) {
  return make_colorref(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                       static_cast<std::uint8_t>(rgb));
}

// Owner-drawn items: push buttons (the tabs among them) and combo-box list items.
enum class ItemKind : std::uint8_t { Button, Tab, ComboItem };

struct ItemState {
  bool selected = false;        // ODS_SELECTED: a button held down, a highlighted list item
  bool focus = false;           // ODS_FOCUS
  bool disabled = false;        // ODS_DISABLED
  bool hovered = false;         // buttons: the mouse is over it
  bool tabActive = false;       // tabs: the tab of the current page
  bool alwaysAccented = false;  // "Apply to desktop": accented whenever it is enabled
};

struct ItemLook {
  std::uint32_t fill;    // the whole item rectangle
  bool roundedFace;      // buttons: a rounded face over the fill
  std::uint32_t face;    // the rounded face, when there is one
  std::uint32_t border;  // the rounded face's border
  std::uint32_t text;
  bool accented;
};

[[nodiscard]] ItemLook item_look(ItemKind kind, const ItemState& state);

// Button faces and combo boxes are rounded with this radius (96-DPI units).
inline constexpr int kButtonRadius = 8;

// The gradient range preview (static 122): one colour per pixel column and the two
// marks, as offsets from the item's left edge.
struct GradientRangePlan {
  std::vector<ColorRef> columns;
  int startMark = 0;
  int endMark = 0;
};
inline constexpr int kGradientMarkHeight = 6;

// presetIndex is the engine's session palette while Dynamic is on (the caller's
// business); width is the item's width in pixels (columns for max(1, width)).
[[nodiscard]] GradientRangePlan plan_gradient_range(const LookSettings& look, std::uint32_t sessionPalette, int width);

// A painted check box: the box and the three points of its tick, in the control's
// client pixels, and where its text starts.
struct CheckboxShape {
  PixelRect box;
  int tick[3][2];
  int textLeft = 0;
};
[[nodiscard]] CheckboxShape checkbox_shape(int clientHeight, std::uint32_t dpi);

// A painted combo box of the given client width: the face radius, the span of the
// selection's text and of the drop-down glyph.
struct ComboShape {
  int radius = 0;
  int textLeft = 0;
  int textRight = 0;
  int glyphLeft = 0;
  int glyphRight = 0;
};
[[nodiscard]] ComboShape combo_shape(int clientWidth, std::uint32_t dpi);
inline constexpr wchar_t kComboGlyph[] = L"\u2304";

// Heights of an owner-drawn combo box's selection field and list items (96-DPI units),
// so that text of the body font never clips.
inline constexpr int kComboFieldHeight = 18;
inline constexpr int kComboItemHeight = 22;

// A slider drawn over the trackbar's channel and thumb rectangles (client pixels): the
// track, its part up to the thumb, and the thumb's circle. Sizes are physical pixels
// and do not grow with the DPI.
struct SliderShape {
  PixelRect track;
  PixelRect filled;
  PixelRect thumb;  // the circle's bounding box
};
[[nodiscard]] SliderShape slider_shape(const PixelRect& channel, const PixelRect& thumb);

}  // namespace orvel
