// The studio's controls as tables: the six tabs, the 47 slider rows and every other
// control of the pages with its id, text, page, row and size. The window code creates
// the controls by walking these tables once; load, read, layout and the command
// dispatch find controls by the ids named here.
//
// Pages 0-5 belong to the tabs. Sections 7-12 are the per-style groups shown on page 1
// below its style combo box, section 7 + Style. x, width and height are 96-DPI units;
// the layout puts a control at (x + 38, row * pitch + 130).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "settings/settings_keys.h"

namespace orvel {

// Control ids. Ids 200 + k and 300 + k are slider row k's value edit and trackbar;
// 400 + i is tab i.
enum ControlId : int {
  kStyleCombo = 101,
  kColorModeCombo = 102,
  kPresetCombo = 103,
  kGradientFromButton = 104,
  kGradientToButton = 105,
  kBackgroundButton = 106,
  kDirectionCombo = 107,
  kReverseOrderCheck = 108,
  kWindowsBackgroundCheck = 109,
  kStartWithWindowsCheck = 110,
  kSaveOnBatteryCheck = 111,
  kEfficientCheck = 112,
  kResetVisualButton = 113,
  kAnimateDemoCheck = 114,
  kRevertButton = 115,
  kApplyButton = 116,
  kPauseFullscreenCheck = 117,
  kPackCombo = 118,
  kImportPackButton = 119,
  kReleasesButton = 120,
  kExportPackButton = 121,
  kGradientRangePreview = 122,
  kMusicAccessCheck = 123,
  kShowCoverCheck = 124,
  kPlayerAccentCheck = 125,
  kWidgetStyleCombo = 126,
  kGlowColorButton = 127,
  kPrivacyTermsButton = 128,
  kSettingsStyleCombo = 134,
  kWebAudioButton = 135,
  kArtworkAccentCheck = 136,
  kExtensionButton = 137,
  kCheckUpdatesButton = 138,
  kCheckForUpdatesCheck = 139,
  kInstallUpdatesCheck = 140,
  kShowTitleCheck = 141,
  kUpdateServerEdit = 142,
  kSuggestedPositionCheck = 143,
  // The windows outside the pages carry ids too, so that tests and accessibility tools
  // can find the status texts without guessing at their order.
  kTitleStatic = 150,
  kSubtitleStatic = 151,
  kPreviewCaption = 152,
  kDisplaySizeLabel = 153,
  kPreviewWindow = 154,
  kPreviewHint = 155,
  kEngineStatus = 156,
  kStatusLine = 157,
  kFirstValueEdit = 200,
  kFirstSlider = 300,
  kFirstTab = 400,
};

inline constexpr int kPageCount = 6;
inline constexpr int kOrvelSettingsPage = 1;
inline constexpr int kMusicPage = 3;
inline constexpr int kFirstStyleSection = 7;
// The section of controls that belongs to a wallpaper style (0..5).
constexpr int style_section(std::uint32_t style) { return kFirstStyleSection + static_cast<int>(style); }

struct TabSpec {
  int page;
  std::wstring_view label;
  int width;
};

inline constexpr std::array<TabSpec, kPageCount> kTabs = {{
    {0, L"Look", 43},
    {1, L"Orvel Settings", 106},
    {2, L"Response", 68},
    {3, L"Music", 49},
    {4, L"System", 56},
    {5, L"Library", 55},
}};

// One slider row: a label, a value edit and a trackbar over the settings key's range
// (the key table holds the range, so the row and the settings file cannot disagree).
struct SliderSpec {
  std::wstring_view label;
  std::string_view key;  // the settings key the row edits
  int page;              // page or section
  int row;
};

inline constexpr std::size_t kSliderCount = 47;
extern const std::array<SliderSpec, kSliderCount> kSliders;

// The key table's row of slider k (its field's getter and setter).
const SettingKey& slider_key(std::size_t k);

// Rows that the preview's drags write and the validation treats apart: the four bar
// edges (left, right, top, bottom) from kBarLeftRow, and the cover position.
inline constexpr std::size_t kBarLeftRow = 0;
inline constexpr std::size_t kCoverXRow = 20;
inline constexpr std::size_t kCoverYRow = 21;

// Slider row k's controls at x 0, 306 and 145 (label, edit, trackbar).
inline constexpr int kSliderLabelWidth = 145;
inline constexpr int kSliderLabelHeight = 24;
inline constexpr int kValueEditX = 306;
inline constexpr int kValueEditWidth = 65;
inline constexpr int kValueEditHeight = 23;
inline constexpr int kValueEditLimit = 4;
inline constexpr int kTrackbarX = 145;
inline constexpr int kTrackbarWidth = 153;
inline constexpr int kTrackbarHeight = 24;

constexpr int value_edit_id(std::size_t k) { return kFirstValueEdit + static_cast<int>(k); }
constexpr int slider_id(std::size_t k) { return kFirstSlider + static_cast<int>(k); }
constexpr bool is_value_edit(int id) { return id >= kFirstValueEdit && id < kFirstValueEdit + int(kSliderCount); }
constexpr bool is_slider(int id) { return id >= kFirstSlider && id < kFirstSlider + int(kSliderCount); }
constexpr bool is_tab(int id) { return id >= kFirstTab && id < kFirstTab + kPageCount; }

// What a row of the inventory makes.
enum class ControlKind : std::uint8_t {
  Label,            // static text, vertically centred
  Note,             // multi-line static text
  Combo,            // drop-down list, owner-drawn items
  Checkbox,         // auto check box
  Button,           // push button, owner-drawn
  Edit,             // single-line edit that scrolls horizontally
  GradientPreview,  // owner-drawn static
  SliderRows,       // the 47 slider rows of kSliders, in table order
};

inline constexpr int kNoId = 0;

struct ControlSpec {
  int id;  // kNoId for labels and notes
  ControlKind kind;
  std::wstring_view text;
  std::span<const std::wstring_view> items;  // combo boxes: the fixed items
  int page;
  int row;
  int x;
  int width;
  int height;
};

// Every control of the pages after the tabs, in creation order.
std::span<const ControlSpec> page_control_specs();

// The check boxes the draft drives, in the order they are loaded, with their keys.
struct CheckboxSpec {
  int id;
  std::string_view key;
};
inline constexpr std::array<CheckboxSpec, 14> kDraftCheckboxes = {{
    {kReverseOrderCheck, "ReverseOrder"},
    {kWindowsBackgroundCheck, "Enabled"},
    {kStartWithWindowsCheck, "StartWithWindows"},
    {kSaveOnBatteryCheck, "SaveOnBattery"},
    {kEfficientCheck, "Efficient"},
    {kPauseFullscreenCheck, "PauseFullscreen"},
    {kMusicAccessCheck, "MusicAccess"},
    {kShowCoverCheck, "ShowCover"},
    {kShowTitleCheck, "CoverShowTitle"},
    {kSuggestedPositionCheck, "CoverSuggestedPosition"},
    {kPlayerAccentCheck, "PlayerAccent"},
    {kArtworkAccentCheck, "CoverArtworkAccent"},
    {kCheckForUpdatesCheck, "CheckForUpdates"},
    {kInstallUpdatesCheck, "InstallUpdates"},
}};

// The key table's row of draft check box i.
const SettingKey& checkbox_key(std::size_t i);

// The style combo boxes' items, in Style order.
inline constexpr std::array<std::wstring_view, 6> kStyleNames = {L"Neon Bars", L"Aurora", L"Neon",
                                                                 L"Artistic",  L"Retro",  L"Blank canvas"};

}  // namespace orvel
