// The studio's modal colour picker, "Orvel color editor": a saturation/brightness
// square, a hue strip, a swatch, a hex edit and "Cancel" / "Use color". The arithmetic
// is color_math.h; this is the window. Its layout is in fixed pixels (not scaled by
// the DPI); the window is sized so that its client area holds that layout whatever
// the frame's size at the owner's DPI.
#pragma once

#include <windows.h>

#include <cstdint>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr wchar_t kColorPickerClass[] = L"OrvelColorPicker";

// The picker's answer to WM_USER. Dialog navigation sends WM_USER as DM_GETDEFID, so
// the high word must not read as DC_HASDEFID: Enter then reaches "Use color" (id 1).
inline constexpr std::uint32_t kColorPickerIdentity = 0x4F52434B;
static_assert((kColorPickerIdentity >> 16) != 0x534B, "must not read as DC_HASDEFID");

// The client area the fixed layout was drawn for: the picker's 305 x 366 window on the
// standard dialog frame at 96 DPI.
inline constexpr int kColorPickerClientWidth = 299;
inline constexpr int kColorPickerClientHeight = 337;

inline constexpr int kColorPickerHexEdit = 10;
inline constexpr int kColorPickerUseButton = IDOK;
inline constexpr int kColorPickerCancelButton = IDCANCEL;

struct PickedColor {
  ColorRef color = 0;
  bool accepted = false;  // only "Use color" with a valid hex text sets it
};

// Runs the picker over the disabled owner and returns when it is gone. Not accepted
// when the window cannot be made or the user closes it any other way.
[[nodiscard]] PickedColor pick_color(HWND owner, ColorRef initial);

}  // namespace orvel
