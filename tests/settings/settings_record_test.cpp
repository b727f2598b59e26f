/*
 * Tests the record's block comparisons, cross_field_rules_hold and the COLORREF helpers. Each key
 * from settings_keys is changed alone, and exactly one of the visual, system and widget
 * comparisons must then turn false. System-group keys outside kSystemFlags count as widget keys.
 */
#include "settings/settings_record.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/settings_keys.h"

namespace orvel {
namespace {

// The System-group keys that belong to the system block; every other System-group key is expected
// in the widget block.
const std::set<std::string, std::less<>> kSystemFlags = {
    "Enabled", "StartWithWindows", "SaveOnBattery", "Efficient",
    "PauseFullscreen", "MusicAccess", "CheckForUpdates", "InstallUpdates"};

TEST(SettingsRecord, ChangingOneFieldFlipsOnlyTheEqualityOfItsBlock) {
  for (const SettingKey& k : settings_keys()) {
    SCOPED_TRACE(std::string(k.name));
    const WallpaperSettings a;
    WallpaperSettings b;
    // The default is moved to max, or to min when it already is max, so every key with min below
    // max really changes.
    k.set(b, k.get(a) == k.max ? k.min : k.max);
    const bool visual = k.group != KeyGroup::System;
    const bool system = kSystemFlags.contains(k.name);
    const bool widget = !visual && !system;
    EXPECT_EQ(visual_settings_equal(a, b), !visual);
    EXPECT_EQ(system_settings_equal(a, b), !system);
    EXPECT_EQ(widget_settings_equal(a, b), !widget);
  }
}

TEST(SettingsRecord, DefaultsObeyTheCrossFieldRules) { EXPECT_TRUE(cross_field_rules_hold(WallpaperSettings{})); }

TEST(SettingsRecord, CrossFieldRulesUseSignedDifferences) {
  struct Case {
    std::uint32_t left, right, top, bottom;
    bool holds;
  };
  // Each pair needs the second value to be at least the first plus 2: 50 and 51 fail while 50 and
  // 52 hold. Crossed values such as 90 and 10 must fail, which an unsigned difference would not
  // catch because it wraps to a large number.
  for (const Case c : {Case{90, 10, 21, 83, false}, Case{3, 97, 90, 10, false}, Case{50, 51, 21, 83, false},
                       Case{50, 52, 21, 83, true}, Case{0, 2, 98, 100, true}}) {
    WallpaperSettings s;
    s.bars.BarLeft = c.left;
    s.bars.BarRight = c.right;
    s.bars.BarTop = c.top;
    s.bars.BarBottom = c.bottom;
    EXPECT_EQ(cross_field_rules_hold(s), c.holds) << c.left << " " << c.right << " " << c.top << " " << c.bottom;
  }
}

TEST(SettingsRecord, ColoursAreColorrefWithRedInTheLowByte) {
  const WallpaperSettings s;
  EXPECT_EQ(color_red(s.layers.layer[0].Color), 0xA0);
  EXPECT_EQ(color_green(s.layers.layer[0].Color), 0xB0);
  EXPECT_EQ(color_blue(s.layers.layer[0].Color), 0xC0);
  // 0xC0 * 65536 + 0xB0 * 256 + 0xA0 = 12582912 + 45056 + 160 = 12628128, with blue in the high
  // byte.
  EXPECT_EQ(make_colorref(0xA0, 0xB0, 0xC0), 12628128u);
}

}  // namespace
}  // namespace orvel
