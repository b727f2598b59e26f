/*
 * Works on the record block by block: it copies the five visual blocks out and back in, compares
 * blocks with their defaulted equality, and checks the rules between fields that the key table's
 * per-key ranges cannot express.
 */
#include "settings/settings_record.h"

namespace orvel {

VisualPart visual_part(const WallpaperSettings& settings) {
  return {settings.look, settings.bars, settings.response, settings.layers, settings.styleParams};
}

void set_visual_part(WallpaperSettings& settings, const VisualPart& visual) {
  settings.look = visual.look;
  settings.bars = visual.bars;
  settings.response = visual.response;
  settings.layers = visual.layers;
  settings.styleParams = visual.styleParams;
}

bool visual_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b) {
  return a.look == b.look && a.bars == b.bars && a.response == b.response && a.layers == b.layers &&
         a.styleParams == b.styleParams;
}

bool widget_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b) { return a.widget == b.widget; }

bool system_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b) { return a.system == b.system; }

bool cross_field_rules_hold(const WallpaperSettings& s) {
  // Signed differences: the fields are unsigned and BarLeft may exceed BarRight.
  const auto diff = [](std::uint32_t hi, std::uint32_t lo) {
    // Widening to int64 turns 5 - 10 into -5 instead of wrapping to about four billion.
    return static_cast<std::int64_t>(hi) - static_cast<std::int64_t>(lo);
  };
  // Equal bounds fail too: Start 40 with End 40 is rejected.
  if (s.look.GradientEnd <= s.look.GradientStart) return false;
  // BarLeft 48 with BarRight 49 gives 1 and fails; each bar span must be at least 2.
  if (diff(s.bars.BarRight, s.bars.BarLeft) < 2) return false;
  if (diff(s.bars.BarBottom, s.bars.BarTop) < 2) return false;
  // A solid colour needs Custom on and Dynamic off; SolidColor 0 always passes.
  if (s.look.SolidColor != 0 && !(s.look.Custom == 1 && s.look.Dynamic == 0)) return false;
  return true;
}

}  // namespace orvel
