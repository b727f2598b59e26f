// The draft as the page controls hold it, without any window: what loading a draft
// puts into the controls, and what reading the controls back gives, with the
// validation, its messages and the enabled states it decides. The window code only
// copies these values into and out of the real controls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_record.h"
#include "studio/page_tables.h"

namespace orvel {

// Colour mode combo box (102) items.
enum ColorMode : std::int32_t { kPresetMode = 0, kCustomMode = 1, kDynamicMode = 2, kSolidMode = 3 };

inline constexpr std::int32_t kNoSelection = -1;

struct ControlValues {
  // Combo box selections, kNoSelection when none. The Orvel Settings page's style
  // combo (134) only mirrors 101 and is never read.
  std::int32_t style = kNoSelection;                   // 101
  std::int32_t colorMode = kNoSelection;               // 102
  std::int32_t preset = kNoSelection;                  // 103
  std::int32_t direction = kNoSelection;               // 107
  std::int32_t widgetStyle = kNoSelection;             // 126
  std::array<bool, kDraftCheckboxes.size()> checks{};  // in kDraftCheckboxes order
  std::array<std::wstring, kSliderCount> values;       // the value edits' texts

  [[nodiscard]] bool checked(int id) const;
  void set_checked(int id, bool on);
};

// What the controls show for a draft (load_controls). Sliders follow their edits when
// the values are read back.
[[nodiscard]] ControlValues control_values_for(const WallpaperSettings& draft);

struct EnabledState {
  int id;
  bool enabled;
  bool operator==(const EnabledState&) const = default;
};

inline constexpr std::wstring_view kGradientStartLabel = L"Gradient start color";
inline constexpr std::wstring_view kSolidColorLabel = L"Solid color";

// Reading the controls back (read_controls). Steps run in order and the first failing
// one ends the reading; what the steps before it decided still applies.
struct ControlReading {
  bool ok = false;
  WallpaperSettings draft;  // the new draft, when ok
  std::wstring message;     // why not, when not ok
  // Enabled states decided before the failing step (all of them when ok), in order.
  std::vector<EnabledState> enabled;
  // The text of button 104, once the colour mode was read.
  std::optional<std::wstring_view> gradientFromLabel;
  // Slider k's value, for each row read before the failing step; the slider moves
  // there when it shows another position.
  std::array<std::optional<std::uint32_t>, kSliderCount> sliderValues{};
};

// current is the draft the controls started from: the fields without a control (the
// colours and the canvas layers) come from it unchanged.
[[nodiscard]] ControlReading read_control_values(const ControlValues& values, const WallpaperSettings& current);

// The status line after a successful reading.
[[nodiscard]] std::wstring_view pending_edits_text(const WallpaperSettings& draft, const WallpaperSettings& saved);

// Page controls of page or section controlPage are shown on the current page, and on
// page 1 the section of the draft's style as well.
[[nodiscard]] int shown_section(int page, std::uint32_t style);
[[nodiscard]] bool page_control_shown(int controlPage, int page, std::uint32_t style);

// The preview hint under the preview for the current page and draft.
[[nodiscard]] std::wstring_view preview_hint_text(int page, const WallpaperSettings& draft);

}  // namespace orvel
