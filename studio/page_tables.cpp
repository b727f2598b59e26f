/*
 * Holds the control tables declared in page_tables.h: the 47 slider rows and the page controls in
 * creation order. It also provides the lookups from a slider row or a draft check box to its row
 * of the settings key table. Keys are resolved by name through find_setting_key on the first call
 * of slider_key or checkbox_key. The results are cached as pointers in function-local statics, and
 * an unknown name aborts the process at that first call. slider_key also checks that the rows
 * named by kBarLeftRow, kCoverXRow and kCoverYRow still hold their keys. Moving a row in kSliders
 * without changing those constants therefore stops the program instead of letting preview drags
 * edit other fields.
 */
#include "studio/page_tables.h"

#include <cstdlib>
#include <iterator>

namespace orvel {

// Bars fields fill section 7 from row 1, style parameters their own section from row
// 1, response fields page 2 from row 0, look fields page 0 from row 5 and widget
// fields page 3 from row 5.
const std::array<SliderSpec, kSliderCount> kSliders = {{
    {L"Left edge (%)", "BarLeft", 7, 1},
    {L"Right edge (%)", "BarRight", 7, 2},
    {L"Top edge (%)", "BarTop", 7, 3},
    {L"Bottom edge (%)", "BarBottom", 7, 4},
    {L"Number of bars", "BarCount", 7, 5},
    {L"Bar width / slot (%)", "BarWidth", 7, 6},
    {L"Blocks per bar", "BarSegments", 7, 7},
    {L"Block fill (%)", "SegmentFill", 7, 8},
    {L"Glow (%)", "BarGlow", 7, 9},
    {L"Idle height (%)", "IdleHeight", 7, 10},
    {L"Sensitivity (%)", "Sensitivity", 2, 0},
    {L"Noise gate (%)", "NoiseGate", 2, 1},
    {L"Rise / attack (ms)", "AttackMs", 2, 2},
    {L"Fall / release (ms)", "ReleaseMs", 2, 3},
    {L"Bass response (%)", "BassGain", 2, 4},
    {L"Mid response (%)", "MidGain", 2, 5},
    {L"Treble response (%)", "TrebleGain", 2, 6},
    {L"Gradient start (%)", "GradientStart", 0, 5},
    {L"Gradient end (%)", "GradientEnd", 0, 6},
    {L"Midpoint (%)", "GradientMidpoint", 0, 7},
    {L"Cover X (%)", "CoverX", 3, 5},
    {L"Cover Y (%)", "CoverY", 3, 6},
    {L"Cover size (%)", "CoverSize", 3, 7},
    {L"Glow size (%)", "CoverGlowSize", 3, 8},
    {L"Glow strength (%)", "CoverGlowStrength", 3, 9},
    {L"Ribbon count", "AuroraCount", 8, 1},
    {L"Ribbon motion (%)", "AuroraMotion", 8, 2},
    {L"Ribbon width (%)", "AuroraWidth", 8, 3},
    {L"Brightness (%)", "AuroraBrightness", 8, 4},
    {L"Neon line count", "NeonCount", 9, 1},
    {L"Line motion (%)", "NeonMotion", 9, 2},
    {L"Line width (%)", "NeonWidth", 9, 3},
    {L"Brightness (%)", "NeonBrightness", 9, 4},
    {L"Glow count", "ArtisticCount", 10, 1},
    {L"Glow size (%)", "ArtisticSize", 10, 2},
    {L"Drift (%)", "ArtisticDrift", 10, 3},
    {L"Size orvel (%)", "ArtisticOrvel", 10, 4},
    {L"Brightness (%)", "ArtisticBrightness", 10, 5},
    {L"Sun size (%)", "RetroSunSize", 11, 1},
    {L"Sun Y position (%)", "RetroSunY", 11, 2},
    {L"Sun orvel (%)", "RetroSunOrvel", 11, 3},
    {L"Horizon Y (%)", "RetroHorizon", 11, 4},
    {L"Grid spacing (%)", "RetroGridSpacing", 11, 5},
    {L"Grid brightness (%)", "RetroGridStrength", 11, 6},
    {L"Layer size (%)", "CanvasLayerSize", 12, 1},
    {L"Layer opacity (%)", "CanvasLayerOpacity", 12, 2},
    {L"Layer response (%)", "CanvasLayerResponse", 12, 3},
}};

namespace {

// Every table key names a settings key; a misspelt one stops the program at once
// rather than editing the wrong field.
const SettingKey& key_named(std::string_view name) {
  // find_setting_key gives the index of the key with that name, or nothing. The returned reference
  // is that row of settings_keys().
  const auto index = find_setting_key(name);
  // std::abort ends the process without unwinding. This can only happen during the first
  // slider_key or checkbox_key call, when the tables are resolved.
  if (!index) std::abort();
  return settings_keys()[*index];
}

// Row i of any table whose rows have a key member gives entry i of the result. This is why
// slider_key and checkbox_key index the result by the same number as kSliders and
// kDraftCheckboxes.
template <std::size_t N, typename Row>
std::array<const SettingKey*, N> resolve_keys(const std::array<Row, N>& rows) {
  std::array<const SettingKey*, N> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = &key_named(rows[i].key);
  return keys;
}

// The combo box lists these items in array order, so an item's index is its position here; for
// example, index 2 is the dynamic mode.
constexpr std::array<std::wstring_view, 4> kColorModes = {L"1. Static preset", L"1. Static custom colors",
                                                          L"2. Dynamic at startup", L"Solid color"};
// The five preset gradients in combo box order, indices 0 to 4.
constexpr std::array<std::wstring_view, 5> kPresetNames = {
    L"Electric Cyan", L"Black to White", L"Light Grey to Dark Grey", L"Violet to Pink", L"Amber to Coral"};
// The three growth directions, listed in this order.
constexpr std::array<std::wstring_view, 3> kDirections = {L"Up from bottom", L"Down from top", L"Mirrored from center"};
// The three widget styles, listed in this order.
constexpr std::array<std::wstring_view, 3> kWidgetStyles = {L"Vinyl disc", L"Square cover", L"Cassette"};

using K = ControlKind;

// A label has no id and starts at x 0. Its width defaults to 148, two units short of the combo
// boxes at x 150; the update URL label passes 145 instead.
constexpr ControlSpec label(std::wstring_view text, int page, int row, int width = 148) {
  return {kNoId, K::Label, text, {}, page, row, 0, width, 24};
}
// A note spans the full 372-unit width by default, and its height comes from the caller (48 or 55
// in the table).
constexpr ControlSpec note(std::wstring_view text, int page, int row, int height, int width = 372) {
  return {kNoId, K::Note, text, {}, page, row, 0, width, height};
}
// Every combo box sits at x 150 with width 222, so it ends at 372 like the full-width controls.
// The height of 180 is the height of the control with its drop-down list.
constexpr ControlSpec combo(int id, std::span<const std::wstring_view> items, int page, int row) {
  return {id, K::Combo, {}, items, page, row, 150, 222, 180};
}
// A check box fills the row unless x and width place two side by side, as 0/182 and 190/182 do on
// page 3.
constexpr ControlSpec check(int id, std::wstring_view text, int page, int row, int x = 0, int width = 372) {
  return {id, K::Checkbox, text, {}, page, row, x, width, 24};
}
// Buttons always state x and width, so two can share a row: 0/182 and 190/182, or 0/146 next to
// the check box at 152.
constexpr ControlSpec button(int id, std::wstring_view text, int page, int row, int x, int width) {
  return {id, K::Button, text, {}, page, row, x, width, 24};
}

// Controls that share a page and row sit side by side by their x, like the update URL label (0,
// 145) and its edit (145, 226). The SliderRows entry stands for the 47 slider rows, made at this
// point of the creation order, and all its own numbers are zero. Both style combo boxes list
// kStyleNames. The pack combo box has no fixed items; refresh_pack_library fills it.
const ControlSpec kPageControls[] = {
    label(L"Wallpaper style", 0, 0),
    combo(kStyleCombo, kStyleNames, 0, 0),
    label(L"Wallpaper style", 1, 0),
    combo(kSettingsStyleCombo, kStyleNames, 1, 0),
    label(L"Color mode", 0, 1),
    combo(kColorModeCombo, kColorModes, 0, 1),
    label(L"Preset gradient", 0, 2),
    combo(kPresetCombo, kPresetNames, 0, 2),
    button(kGradientFromButton, L"Gradient start color", 0, 3, 0, 182),
    button(kGradientToButton, L"Gradient end color", 0, 3, 190, 182),
    button(kBackgroundButton, L"Background color", 0, 4, 0, 182),
    {kGradientRangePreview, K::GradientPreview, L"Gradient range preview", {}, 0, 8, 0, 372, 24},
    note(L"Dynamic mode picks one preset each time the live engine starts.", 0, 9, 48),
    {kNoId, K::SliderRows, {}, {}, 0, 0, 0, 0, 0},
    label(L"Growth direction", 7, 11),
    combo(kDirectionCombo, kDirections, 7, 11),
    check(kReverseOrderCheck, L"Reverse bass-to-treble order", 7, 12),
    note(L"These controls adjust layers supplied by a wallpaper pack.", 12, 5, 48),
    note(L"Set sensitivity to 0% to mute the visual response. Lower attack and release values move faster.", 2, 8, 55),
    check(kMusicAccessCheck, L"Allow access to supported players", 3, 0),
    check(kShowCoverCheck, L"Show media widget", 3, 1, 0, 182),
    check(kShowTitleCheck, L"Show song title (local)", 3, 1, 190, 182),
    label(L"Widget style", 3, 2),
    combo(kWidgetStyleCombo, kWidgetStyles, 3, 2),
    check(kPlayerAccentCheck, L"Match effects to music player", 3, 3),
    button(kGlowColorButton, L"Custom glow color", 3, 4, 0, 146),
    check(kSuggestedPositionCheck, L"Use suggested position", 3, 4, 152, 220),
    button(kExtensionButton, L"Get Edge extension", 3, 10, 0, 182),
    check(kArtworkAccentCheck, L"Use color from cover", 3, 10, 190, 182),
    button(kWebAudioButton, L"Set up web audio", 3, 12, 0, 182),
    button(kPrivacyTermsButton, L"View music privacy terms", 3, 12, 190, 182),
    check(kWindowsBackgroundCheck, L"Use Orvel as the Windows background", 4, 0),
    check(kStartWithWindowsCheck, L"Start live wallpaper at Windows sign-in", 4, 1),
    check(kSaveOnBatteryCheck, L"Pause animation on laptop battery", 4, 2),
    check(kEfficientCheck, L"Low-power rendering", 4, 3),
    check(kPauseFullscreenCheck, L"Pause when another app covers the screen", 4, 4),
    note(L"Uncheck the Windows background option and apply to restore the previous background.", 4, 6, 55),
    button(kResetVisualButton, L"Reset visual defaults", 4, 8, 0, 204),
    label(L"Cloudflare Pages URL", 4, 9, 145),
    {kUpdateServerEdit, K::Edit, {}, {}, 4, 9, 145, 226, 24},
    check(kCheckForUpdatesCheck, L"Check for updates every 24 hours", 4, 10),
    check(kInstallUpdatesCheck, L"Install verified updates automatically", 4, 11),
    button(kCheckUpdatesButton, L"Check for updates", 4, 12, 0, 204),
    label(L"Wallpaper pack", 5, 0),
    combo(kPackCombo, {}, 5, 0),
    button(kImportPackButton, L"Import wallpaper pack", 5, 2, 0, 180),
    button(kExportPackButton, L"Export draft pack", 5, 2, 190, 180),
    button(kReleasesButton, L"GitHub releases", 5, 3, 0, 180),
    note(L"Packs load into the draft. Apply to desktop when ready.", 5, 5, 48, 370),
};

}  // namespace

// The lambda runs once, on the first call, and later calls only index the cached array. k must be
// below 47, because keys[k] is not bounds-checked.
const SettingKey& slider_key(std::size_t k) {
  static const auto keys = [] {
    // The named rows must still be the rows they name.
    constexpr std::string_view edges[] = {"BarLeft", "BarRight", "BarTop", "BarBottom"};
    // With kBarLeftRow 0, rows 0 to 3 must be BarLeft, BarRight, BarTop and BarBottom in that
    // order.
    for (std::size_t i = 0; i < std::size(edges); ++i) {
      if (kSliders[kBarLeftRow + i].key != edges[i]) std::abort();
    }
    // Rows 20 and 21 must still be the cover position.
    if (kSliders[kCoverXRow].key != "CoverX" || kSliders[kCoverYRow].key != "CoverY") std::abort();
    // Resolved only after the checks pass, so a table whose named rows are wrong never hands out a
    // key.
    return resolve_keys(kSliders);
  }();
  return *keys[k];
}

// Resolved once, like the slider keys. i indexes kDraftCheckboxes and must be below 14.
const SettingKey& checkbox_key(std::size_t i) {
  static const auto keys = resolve_keys(kDraftCheckboxes);
  return *keys[i];
}

// kPageControls has static storage, so the span stays valid for the life of the program.
std::span<const ControlSpec> page_control_specs() { return kPageControls; }

}  // namespace orvel
