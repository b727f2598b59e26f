/*
 * Converts between a WallpaperSettings draft and the plain values its page controls hold.
 * control_values_for fills ControlValues from a draft. read_control_values starts from a copy of
 * the current draft, overwrites the fields that have controls, records enabled states and
 * validates in a fixed order, stopping at the first failure. Check boxes are addressed by control
 * id but stored by their position in kDraftCheckboxes. The remaining functions pick the status
 * line, the shown section and the preview hint from the page and the draft.
 */
#include "studio/control_values.h"

#include <cstdlib>

#include "settings/decimal_text.h"

namespace orvel {

namespace {

// Linear search of kDraftCheckboxes for id; a result equal to kDraftCheckboxes.size() means the id
// is not a draft check box.
constexpr std::size_t checkbox_index(int id) {
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) {
    if (kDraftCheckboxes[i].id == id) return i;
  }
  return kDraftCheckboxes.size();
}

std::size_t checked_index(int id) {
  const std::size_t i = checkbox_index(id);
  if (i == kDraftCheckboxes.size()) std::abort();  // not a draft check box: a coding slip
  return i;
}

// Dynamic wins over SolidColor, which wins over Custom, and with none set the mode is preset.
// Solid drafts also carry Custom = 1 (see read_control_values), so SolidColor must be tested
// before Custom for a solid draft to read back as kSolidMode.
std::int32_t color_mode_of(const LookSettings& look) {
  if (look.Dynamic == 1) return kDynamicMode;
  if (look.SolidColor == 1) return kSolidMode;
  return look.Custom == 1 ? kCustomMode : kPresetMode;
}

}  // namespace

bool ControlValues::checked(int id) const { return checks[checked_index(id)]; }
void ControlValues::set_checked(int id, bool on) { checks[checked_index(id)] = on; }

ControlValues control_values_for(const WallpaperSettings& draft) {
  ControlValues v;
  v.style = static_cast<std::int32_t>(draft.look.Style);
  v.colorMode = color_mode_of(draft.look);
  v.preset = static_cast<std::int32_t>(draft.look.Gradient);
  v.direction = static_cast<std::int32_t>(draft.bars.BarDirection);
  v.widgetStyle = static_cast<std::int32_t>(draft.widget.CoverShape);
  // Any non-zero flag shows as checked; each slider edit gets its stored number as decimal text.
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) v.checks[i] = checkbox_key(i).get(draft) != 0;
  for (std::size_t k = 0; k < kSliderCount; ++k) v.values[k] = std::to_wstring(slider_key(k).get(draft));
  return v;
}

ControlReading read_control_values(const ControlValues& v, const WallpaperSettings& current) {
  ControlReading r;
  WallpaperSettings s = current;
  // Returns a copy of r with the message and ok still false, so the enabled states and slider
  // values gathered so far go back with it.
  const auto fail = [&r](std::wstring message) {
    r.message = std::move(message);
    return r;
  };
  const auto enable = [&r](int id, bool on) { r.enabled.push_back({id, on}); };

  // An unselected combo (kNoSelection) fails here, before any enabled state is recorded.
  if (v.style < 0 || v.colorMode < 0 || v.preset < 0 || v.direction < 0) {
    return fail(L"Select a value for each visual control.");
  }
  const std::int32_t mode = v.colorMode;
  s.look.Style = static_cast<std::uint32_t>(v.style);
  s.look.Dynamic = mode == kDynamicMode ? 1 : 0;
  s.look.Custom = (mode == kCustomMode || mode == kSolidMode) ? 1 : 0;
  s.look.SolidColor = mode == kSolidMode ? 1 : 0;
  s.look.Gradient = static_cast<std::uint32_t>(v.preset);
  s.bars.BarDirection = static_cast<std::uint32_t>(v.direction);
  // Every draft check box stores its flag; installing also needs checking, so without
  // it the flag is stored off whatever 140 shows.
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) checkbox_key(i).set(s, v.checks[i] ? 1 : 0);
  const bool checks = v.checked(kCheckForUpdatesCheck);
  s.system.InstallUpdates = checks && v.checked(kInstallUpdatesCheck) ? 1 : 0;

  const bool music = v.checked(kMusicAccessCheck);
  const bool widget = v.checked(kShowCoverCheck);
  enable(kShowTitleCheck, widget && music);
  // Checked only after the title check box's state is recorded, so that state is still returned
  // when this step fails.
  if (v.widgetStyle < 0 || v.widgetStyle > 2) return fail(L"Select a widget style.");
  s.widget.CoverShape = static_cast<std::uint32_t>(v.widgetStyle);
  enable(kArtworkAccentCheck, widget);
  enable(kCheckForUpdatesCheck, true);
  enable(kInstallUpdatesCheck, checks);
  enable(kGlowColorButton, widget && !v.checked(kPlayerAccentCheck));
  enable(kWidgetStyleCombo, widget);

  enable(kPresetCombo, mode == kPresetMode);
  enable(kGradientFromButton, mode == kCustomMode || mode == kSolidMode);
  r.gradientFromLabel = mode == kSolidMode ? kSolidColorLabel : kGradientStartLabel;
  enable(kGradientToButton, mode == kCustomMode);
  enable(kStartWithWindowsCheck, v.checked(kWindowsBackgroundCheck));

  const bool suggested = v.checked(kSuggestedPositionCheck);
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    const SettingKey& key = slider_key(k);
    // ES_NUMBER stops typed letters but not pasted ones: the text is read here, digits only.
    const auto value = parse_decimal_u32(v.values[k]);
    // Empty, non-digit or out-of-range text fails on the first such row; for a key with min 0 and
    // max 100 the message ends "allows 0 to 100.". Later rows stay unread and their sliderValues
    // stay empty.
    if (!value || *value < key.min || *value > key.max) {
      return fail(std::wstring(kSliders[k].label) + L" allows " + std::to_wstring(key.min) + L" to " +
                  std::to_wstring(key.max) + L".");
    }
    key.set(s, *value);
    // The cover position rows are locked while the suggested position is checked.
    if (k == kCoverXRow || k == kCoverYRow) {
      enable(value_edit_id(k), !suggested);
      enable(slider_id(k), !suggested);
    }
    r.sliderValues[k] = *value;
  }

  // Signed: a left edge beyond the right one is the same fault as one too close to it.
  const auto gap = [](std::uint32_t high, std::uint32_t low) {
    // In 64 bits, BarLeft 60 and BarRight 40 give -20 and fail; a 32-bit unsigned difference would
    // wrap to a huge value and pass.
    return static_cast<std::int64_t>(high) - static_cast<std::int64_t>(low);
  };
  if (gap(s.bars.BarRight, s.bars.BarLeft) < 2 || gap(s.bars.BarBottom, s.bars.BarTop) < 2) {
    return fail(L"Leave at least 2% between each pair of opposite edges.");
  }
  if (s.look.GradientEnd <= s.look.GradientStart) return fail(L"Gradient end must be greater than its start.");

  // draft is filled only when every step has passed.
  r.ok = true;
  r.draft = s;
  return r;
}

// Only the visual, system and widget parts are compared; a difference in any one of them counts as
// a pending edit.
std::wstring_view pending_edits_text(const WallpaperSettings& draft, const WallpaperSettings& saved) {
  const bool same =
      visual_settings_equal(draft, saved) && system_settings_equal(draft, saved) && widget_settings_equal(draft, saved);
  return same ? L"No pending edits." : L"Draft changes ready to apply.";
}

// On the Orvel Settings page the draft's style picks the section; every other page is its own
// section.
int shown_section(int page, std::uint32_t style) { return page == kOrvelSettingsPage ? style_section(style) : page; }

bool page_control_shown(int controlPage, int page, std::uint32_t style) {
  return controlPage == page || controlPage == shown_section(page, style);
}

// The bar-drag hint appears only for style 0 on the Orvel Settings page, the cover hint only on
// the Music page with ShowCover set to 1.
std::wstring_view preview_hint_text(int page, const WallpaperSettings& draft) {
  if (page == kOrvelSettingsPage && draft.look.Style == 0) {
    return L"Drag inside the box to move the bars. Drag an edge to resize.";
  }
  if (page == kMusicPage && draft.widget.ShowCover == 1) return L"Drag the sample cover to position it. Apply to save.";
  return L"Style drafts are saved. Apply to update the desktop.";
}

}  // namespace orvel
