/*
 * Tests the mapping between a WallpaperSettings record and the studio's control values.
 * control_values_for fills the controls from a record, and read_control_values parses them back
 * into a draft against a base record, returning either success or one validation message, along
 * with enabled states, slider positions and labels. Random round trips check that every settings
 * key comes back. Table cases pin down the order of validation messages, the colour-mode flags and
 * the enabled-state rules. Smaller tests cover the pending-edits text, which controls page one
 * shows for each style, and the preview hints.
 */
#include "studio/control_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "settings/settings_keys.h"

namespace orvel {
namespace {

// A valid record in the form the controls can show: the colour mode names Dynamic alone
// (so Custom is off with it) and installing needs checking.
WallpaperSettings random_showable_record(std::mt19937& rng) {
  WallpaperSettings s;
  // Each key gets a uniform value within its own min..max; the steps below repair the cross-field
  // rules that independent values can break.
  for (const SettingKey& k : settings_keys()) k.set(s, std::uniform_int_distribution<std::uint32_t>(k.min, k.max)(rng));
  // The gradient end must exceed its start, and opposite bar edges must be at least 2 apart,
  // matching the validation messages tested below: BarLeft 50 with BarRight 51 becomes BarRight
  // 52.
  if (s.look.GradientEnd <= s.look.GradientStart) s.look.GradientEnd = s.look.GradientStart + 1;
  if (s.bars.BarLeft + 2 > s.bars.BarRight) s.bars.BarRight = s.bars.BarLeft + 2;
  if (s.bars.BarTop + 2 > s.bars.BarBottom) s.bars.BarBottom = s.bars.BarTop + 2;
  if (s.look.Dynamic) s.look.Custom = 0;
  // Solid colour is shown only with Custom on and Dynamic off, so the mode the controls show reads
  // back to the same three flags.
  if (s.look.SolidColor) {
    s.look.Custom = 1;
    s.look.Dynamic = 0;
  }
  // Reading stores installing as off whenever checking is off, so the record must already hold
  // that in order to round-trip.
  if (!s.system.CheckForUpdates) s.system.InstallUpdates = 0;
  return s;
}

// The fields no control edits: the four colours (set by the colour picker) and the
// canvas layers (from packs).
void copy_uncontrolled(const WallpaperSettings& from, WallpaperSettings& to) {
  to.look.GradientFrom = from.look.GradientFrom;
  to.look.GradientTo = from.look.GradientTo;
  to.look.Background = from.look.Background;
  to.widget.CoverAccent = from.widget.CoverAccent;
  to.layers = from.layers;
}

TEST(ControlValues, LoadThenReadGivesTheRecordBack) {
  std::mt19937 rng(16);
  // A fixed seed makes the 500 records the same on every run, so a failure can be reproduced.
  for (int i = 0; i < 500; ++i) {
    const WallpaperSettings s = random_showable_record(rng);
    ASSERT_TRUE(cross_field_rules_hold(s));
    // Read against another record that shares only the uncontrolled fields, so that a
    // control that is not read back shows up as a difference.
    WallpaperSettings other = random_showable_record(rng);
    copy_uncontrolled(s, other);
    const ControlReading r = read_control_values(control_values_for(s), other);
    ASSERT_TRUE(r.ok) << std::string(r.message.begin(), r.message.end());
    // Comparing through each key's getter means that a key added to settings_keys is covered
    // without changing this test.
    for (const SettingKey& k : settings_keys()) ASSERT_EQ(k.get(r.draft), k.get(s)) << k.name << " in record " << i;
  }
}

TEST(ControlValues, ColourModesAndTheUpdateFlags) {
  struct Case {
    const char* what;
    std::uint8_t dynamic, custom, solid;
    std::int32_t mode;
    std::uint8_t readCustom;  // Custom after reading back
  };
  // Dynamic takes precedence over Custom: with both set, the mode is Dynamic and Custom reads back
  // as 0. Solid colour keeps Custom at 1.
  const Case cases[] = {
      {"preset", 0, 0, 0, kPresetMode, 0},      {"custom gradient", 0, 1, 0, kCustomMode, 1},
      {"dynamic", 1, 0, 0, kDynamicMode, 0},    {"dynamic wins over custom", 1, 1, 0, kDynamicMode, 0},
      {"solid colour", 0, 1, 1, kSolidMode, 1},
  };
  for (const Case& c : cases) {
    WallpaperSettings s;
    s.look.Dynamic = c.dynamic;
    s.look.Custom = c.custom;
    s.look.SolidColor = c.solid;
    const ControlValues v = control_values_for(s);
    EXPECT_EQ(v.colorMode, c.mode) << c.what;
    const ControlReading r = read_control_values(v, s);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.draft.look.Dynamic, c.dynamic) << c.what;
    EXPECT_EQ(r.draft.look.Custom, c.readCustom) << c.what;
    EXPECT_EQ(r.draft.look.SolidColor, c.solid) << c.what;
  }

  // Installing without checking is stored off, whatever the box shows.
  WallpaperSettings s;
  s.system.CheckForUpdates = 0;
  s.system.InstallUpdates = 1;
  const ControlValues v = control_values_for(s);
  // The box still shows the stored 1; only reading applies the rule.
  EXPECT_TRUE(v.checked(kInstallUpdatesCheck));
  EXPECT_EQ(read_control_values(v, s).draft.system.InstallUpdates, 0);
}

std::wstring message_of(const ControlValues& v) {
  // Reads against a default record, so only the edited rows decide the result.
  const ControlReading r = read_control_values(v, WallpaperSettings{});
  return r.ok ? L"(ok)" : r.message;
}

TEST(ControlValues, ValidationMessagesInTheirOrder) {
  struct Edit {
    std::size_t row;
    const wchar_t* text;
  };
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    const wchar_t* message;
  };
  // Rows are indexes into v.values. Validation runs in passes: every row's range in row order
  // first, then the 2% gap between edges, then the gradient order, and only the first failure is
  // reported. A sign, a letter, empty text or a value beyond 32 bits all give the row's range
  // message, while leading zeros are accepted.
  const Case cases[] = {
      {"above the range", {{0, L"99"}}, L"Left edge (%) allows 0 to 98."},
      {"below the range", {{12, L"4"}}, L"Rise / attack (ms) allows 5 to 500."},
      {"empty", {{4, L""}}, L"Number of bars allows 4 to 96."},
      {"a pasted letter", {{4, L"1a"}}, L"Number of bars allows 4 to 96."},
      {"a sign", {{9, L"+5"}}, L"Idle height (%) allows 0 to 30."},
      {"too large for 32 bits", {{13, L"4294967296"}}, L"Fall / release (ms) allows 5 to 1000."},
      {"the first bad row wins", {{30, L"999"}, {0, L"99"}}, L"Left edge (%) allows 0 to 98."},
      {"edges 1 apart", {{0, L"50"}, {1, L"51"}}, L"Leave at least 2% between each pair of opposite edges."},
      {"edges crossed", {{2, L"60"}, {3, L"40"}}, L"Leave at least 2% between each pair of opposite edges."},
      {"edges 2 apart", {{0, L"50"}, {1, L"52"}}, L"(ok)"},
      {"gradient end at its start", {{17, L"40"}, {18, L"40"}}, L"Gradient end must be greater than its start."},
      {"ranges before edges", {{0, L"50"}, {1, L"51"}, {46, L"201"}}, L"Layer response (%) allows 0 to 200."},
      {"edges before the gradient",
       {{0, L"50"}, {1, L"51"}, {17, L"40"}, {18, L"40"}},
       L"Leave at least 2% between each pair of opposite edges."},
      {"leading zeros", {{4, L"0032"}}, L"(ok)"},
  };
  for (const Case& c : cases) {
    ControlValues v = control_values_for(WallpaperSettings{});
    for (const Edit& e : c.edits) v.values[e.row] = e.text;
    EXPECT_EQ(message_of(v), c.message) << c.what;
  }

  // With the preset unselected the general message is given; once only the widget style is
  // missing, its own message appears.
  ControlValues v = control_values_for(WallpaperSettings{});
  v.preset = kNoSelection;
  v.widgetStyle = kNoSelection;
  EXPECT_EQ(message_of(v), L"Select a value for each visual control.");
  v.preset = 0;
  EXPECT_EQ(message_of(v), L"Select a widget style.");
}

bool enabled(const ControlReading& r, int id) {
  // The last decision about a control counts; a control never decided counts as absent.
  const auto it =
      std::find_if(r.enabled.rbegin(), r.enabled.rend(), [id](const EnabledState& e) { return e.id == id; });
  // A control that has no entry at all fails the test and also counts as disabled.
  EXPECT_NE(it, r.enabled.rend()) << "no enabled state for " << id;
  return it != r.enabled.rend() && it->enabled;
}

TEST(ControlValues, EnabledStatesFollowTheirSwitches) {
  WallpaperSettings s;
  s.widget.ShowCover = 1;
  s.system.MusicAccess = 1;
  s.widget.PlayerAccent = 0;
  ControlValues v = control_values_for(s);
  ControlReading r = read_control_values(v, s);
  ASSERT_TRUE(r.ok);
  for (int id : std::initializer_list<int>{kShowTitleCheck, kArtworkAccentCheck, kGlowColorButton, kWidgetStyleCombo,
                                           kCheckForUpdatesCheck, kInstallUpdatesCheck, kPresetCombo,
                                           kStartWithWindowsCheck, 220, 221, 320, 321}) {
    EXPECT_TRUE(enabled(r, id)) << id;
  }
  // Default settings leave both gradient colour buttons disabled.
  for (int id : std::initializer_list<int>{kGradientFromButton, kGradientToButton}) EXPECT_FALSE(enabled(r, id)) << id;

  // No widget: its title, cover colour, glow colour and style go grey.
  v.set_checked(kShowCoverCheck, false);
  // Each reading recomputes the enabled states from the controls, so every checkbox change takes
  // effect on the next read.
  r = read_control_values(v, s);
  for (int id : std::initializer_list<int>{kShowTitleCheck, kArtworkAccentCheck, kGlowColorButton, kWidgetStyleCombo}) {
    EXPECT_FALSE(enabled(r, id)) << id;
  }
  // With the widget, matching the player's colours leaves no glow colour to pick.
  v.set_checked(kShowCoverCheck, true);
  v.set_checked(kPlayerAccentCheck, true);
  EXPECT_FALSE(enabled(read_control_values(v, s), kGlowColorButton));
  // The title needs music access too.
  v.set_checked(kMusicAccessCheck, false);
  EXPECT_FALSE(enabled(read_control_values(v, s), kShowTitleCheck));

  // The suggested position greys the cover's place but keeps its values.
  v.set_checked(kSuggestedPositionCheck, true);
  // Row 20 is edited while it is greyed and still lands in CoverX, so greyed rows are read, not
  // skipped.
  v.values[20] = L"12";
  r = read_control_values(v, s);
  ASSERT_TRUE(r.ok);
  for (int id : {220, 221, 320, 321}) EXPECT_FALSE(enabled(r, id)) << id;
  EXPECT_EQ(r.draft.widget.CoverX, 12u);

  v.set_checked(kCheckForUpdatesCheck, false);
  // Turning off the Windows background also greys start-with-Windows, while the check-for-updates
  // box itself stays enabled.
  v.set_checked(kWindowsBackgroundCheck, false);
  r = read_control_values(v, s);
  EXPECT_FALSE(enabled(r, kInstallUpdatesCheck));
  EXPECT_TRUE(enabled(r, kCheckForUpdatesCheck));
  EXPECT_FALSE(enabled(r, kStartWithWindowsCheck));
}

TEST(ControlValues, ColourModeButtons) {
  struct Case {
    std::int32_t mode;
    bool preset, from, to;
    std::wstring_view fromLabel;
  };
  const Case cases[] = {
      {kPresetMode, true, false, false, kGradientStartLabel},
      {kCustomMode, false, true, true, kGradientStartLabel},
      {kDynamicMode, false, false, false, kGradientStartLabel},
      {kSolidMode, false, true, false, kSolidColorLabel},
  };
  for (const Case& c : cases) {
    ControlValues v = control_values_for(WallpaperSettings{});
    // Only the mode selector changes. In solid mode only the "from" button stays enabled, and it
    // takes the solid-colour label.
    v.colorMode = c.mode;
    const ControlReading r = read_control_values(v, WallpaperSettings{});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(enabled(r, kPresetCombo), c.preset) << c.mode;
    EXPECT_EQ(enabled(r, kGradientFromButton), c.from) << c.mode;
    EXPECT_EQ(enabled(r, kGradientToButton), c.to) << c.mode;
    EXPECT_EQ(r.gradientFromLabel, c.fromLabel) << c.mode;
  }
}

TEST(ControlValues, AFailedReadingKeepsWhatItDecidedBefore) {
  WallpaperSettings s;
  ControlValues v = control_values_for(s);
  v.set_checked(kShowCoverCheck, false);
  v.values[5] = L"5";  // Bar width below 10
  // Reading stops at row 5, the first invalid row, yet the result keeps the enabled states decided
  // before that point.
  const ControlReading r = read_control_values(v, s);
  ASSERT_FALSE(r.ok);
  EXPECT_FALSE(enabled(r, kWidgetStyleCombo));
  EXPECT_TRUE(enabled(r, kPresetCombo));
  // Rows before the bad one move their sliders; it and the rows after it do not.
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(r.sliderValues[k], slider_key(k).get(s)) << k;
  for (std::size_t k = 5; k < kSliderCount; ++k) EXPECT_FALSE(r.sliderValues[k]) << k;
  // The cover's place is decided with its rows, which were not reached.
  EXPECT_TRUE(std::none_of(r.enabled.begin(), r.enabled.end(), [](const EnabledState& e) { return e.id == 220; }));
}

TEST(ControlValues, PendingEditsCompareEveryBlock) {
  const WallpaperSettings saved;
  WallpaperSettings draft = saved;
  // Every block is compared: a single changed field in the widget, system or layers block is
  // enough to report pending edits.
  EXPECT_EQ(pending_edits_text(draft, saved), L"No pending edits.");
  draft.widget.CoverShowTitle = 1;
  EXPECT_EQ(pending_edits_text(draft, saved), L"Draft changes ready to apply.");
  draft = saved;
  draft.system.Efficient = 1;
  EXPECT_EQ(pending_edits_text(draft, saved), L"Draft changes ready to apply.");
  draft = saved;
  draft.layers.layer[3].Opacity = 1;
  EXPECT_EQ(pending_edits_text(draft, saved), L"Draft changes ready to apply.");
}

TEST(ControlValues, PageOneShowsTheSectionOfTheStyle) {
  // Counts the controls page one shows for a style: each shown spec that is not of the slider-rows
  // kind, plus the shown slider rows.
  const auto shown_on_page_one = [](std::uint32_t style) {
    std::size_t n = 0;
    for (const ControlSpec& c : page_control_specs()) {
      if (c.kind != ControlKind::SliderRows && page_control_shown(c.page, kOrvelSettingsPage, style)) ++n;
    }
    for (const SliderSpec& s : kSliders) {
      // Each shown slider row counts as three controls.
      if (page_control_shown(s.page, kOrvelSettingsPage, style)) n += 3;
    }
    return n;
  };
  // The style label and combo, then Artistic's five slider rows; Retro has six.
  EXPECT_EQ(shown_on_page_one(3), 2u + 5 * 3);
  EXPECT_EQ(shown_on_page_one(4), 2u + 6 * 3);
  // Neon Bars: ten rows, the growth direction with its label and the reverse box.
  EXPECT_EQ(shown_on_page_one(0), 2u + 10 * 3 + 3);
  // Sections never show on other pages.
  EXPECT_FALSE(page_control_shown(style_section(0), 0, 0));
  EXPECT_TRUE(page_control_shown(2, 2, 4));
}

// The hint depends on the page, the style and the cover flag. On page 1, style 0 invites dragging
// the bars and other styles ask for Apply. On page 3 a shown cover can be dragged. Page 0 always
// asks for Apply.
TEST(ControlValues, PreviewHints) {
  WallpaperSettings s;
  EXPECT_EQ(preview_hint_text(1, s), L"Drag inside the box to move the bars. Drag an edge to resize.");
  s.look.Style = 1;
  EXPECT_EQ(preview_hint_text(1, s), L"Style drafts are saved. Apply to update the desktop.");
  EXPECT_EQ(preview_hint_text(3, s), L"Style drafts are saved. Apply to update the desktop.");
  s.widget.ShowCover = 1;
  EXPECT_EQ(preview_hint_text(3, s), L"Drag the sample cover to position it. Apply to save.");
  EXPECT_EQ(preview_hint_text(0, s), L"Style drafts are saved. Apply to update the desktop.");
}

}  // namespace
}  // namespace orvel
