/*
 * Builds the key table at compile time. Each row pairs a name with its group, an inclusive range,
 * and getter and setter lambdas over one record field. A name index sorted from the table is also
 * built at compile time. settings_keys exposes the rows in written order, and find_setting_key
 * binary-searches the sorted index and returns the row's position in that order.
 */
#include "settings/settings_keys.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

// The getter widens the field to uint32. The setter casts back to the field's own type without
// checking, so the row's min and max must hold before set is called: a uint8 flag given 256 would
// store 0.
#define ORVEL_KEY(key, grp, lo, hi, field)                                                 \
  SettingKey {                                                                             \
    key, KeyGroup::grp, lo, hi,                                                            \
        [](const WallpaperSettings& s) -> std::uint32_t { return s.field; },               \
        [](WallpaperSettings& s, std::uint32_t v) { s.field = static_cast<decltype(s.field)>(v); } \
  }

// n is 1-based in the key name and 0-based in the array, so ORVEL_LAYER_KEYS(2) gives
// "Layer2Shape" over layer[1]. Shape's range 0..4 covers the five CanvasLayerShape values.
#define ORVEL_LAYER_KEYS(n)                                                                \
  ORVEL_KEY("Layer" #n "Shape", Core, 0, 4, layers.layer[n - 1].Shape),                    \
      ORVEL_KEY("Layer" #n "X", Core, 0, 100, layers.layer[n - 1].X),                      \
      ORVEL_KEY("Layer" #n "Y", Core, 0, 100, layers.layer[n - 1].Y),                      \
      ORVEL_KEY("Layer" #n "Width", Core, 2, 100, layers.layer[n - 1].Width),              \
      ORVEL_KEY("Layer" #n "Height", Core, 2, 100, layers.layer[n - 1].Height),            \
      ORVEL_KEY("Layer" #n "Opacity", Core, 0, 100, layers.layer[n - 1].Opacity),          \
      ORVEL_KEY("Layer" #n "Reaction", Core, 0, 100, layers.layer[n - 1].Reaction),        \
      ORVEL_KEY("Layer" #n "Color", Core, 0, 16777215, layers.layer[n - 1].Color)

// Aurora and Neon take the same four parameters with the same ranges.
#define ORVEL_RIBBON_KEYS(prefix)                                                          \
  ORVEL_KEY(#prefix "Count", Style, 1, 4, styleParams.prefix.Count),                       \
      ORVEL_KEY(#prefix "Motion", Style, 0, 250, styleParams.prefix.Motion),               \
      ORVEL_KEY(#prefix "Width", Style, 25, 250, styleParams.prefix.Width),                \
      ORVEL_KEY(#prefix "Brightness", Style, 0, 200, styleParams.prefix.Brightness)

// 16777215 is 0xFFFFFF, every 8-bit channel of a ColorRef at full.
constexpr std::uint32_t kColorMax = 16777215;

// The list has exactly 104 rows (15 + 32 + 11 + 8 + 14 + 5 + 12 + 7), filling the array. Row order
// is written order and mixes groups. Each range is checked on its own: GradientStart 0..99 and
// GradientEnd 1..100 still allow End <= Start, so ordering between fields is left to
// cross_field_rules_hold. Every name appears once, which the lookup depends on.
constexpr std::array<SettingKey, kSettingKeyCount> kKeys = {
    ORVEL_KEY("MusicAccess", System, 0, 1, system.MusicAccess),
    ORVEL_KEY("ShowCover", System, 0, 1, widget.ShowCover),
    ORVEL_KEY("PlayerAccent", System, 0, 1, widget.PlayerAccent),
    ORVEL_KEY("CoverShape", System, 0, 2, widget.CoverShape),
    ORVEL_KEY("CoverX", System, 0, 100, widget.CoverX),
    ORVEL_KEY("CoverY", System, 0, 100, widget.CoverY),
    ORVEL_KEY("CoverSize", System, 8, 40, widget.CoverSize),
    ORVEL_KEY("CoverAccent", System, 0, kColorMax, widget.CoverAccent),
    ORVEL_KEY("CoverGlowSize", System, 35, 250, widget.CoverGlowSize),
    ORVEL_KEY("CoverGlowStrength", System, 0, 200, widget.CoverGlowStrength),
    ORVEL_KEY("CoverArtworkAccent", System, 0, 1, widget.CoverArtworkAccent),
    ORVEL_KEY("CoverShowTitle", System, 0, 1, widget.CoverShowTitle),
    ORVEL_KEY("CoverSuggestedPosition", System, 0, 1, widget.CoverSuggestedPosition),
    ORVEL_KEY("CheckForUpdates", System, 0, 1, system.CheckForUpdates),
    ORVEL_KEY("InstallUpdates", System, 0, 1, system.InstallUpdates),

    ORVEL_LAYER_KEYS(1),
    ORVEL_LAYER_KEYS(2),
    ORVEL_LAYER_KEYS(3),
    ORVEL_LAYER_KEYS(4),

    ORVEL_KEY("Style", Core, 0, 5, look.Style),
    ORVEL_KEY("Gradient", Core, 0, 4, look.Gradient),
    ORVEL_KEY("Dynamic", Core, 0, 1, look.Dynamic),
    ORVEL_KEY("Custom", Core, 0, 1, look.Custom),
    ORVEL_KEY("GradientFrom", Core, 0, kColorMax, look.GradientFrom),
    ORVEL_KEY("GradientTo", Core, 0, kColorMax, look.GradientTo),
    ORVEL_KEY("GradientStart", Core, 0, 99, look.GradientStart),
    ORVEL_KEY("GradientEnd", Core, 1, 100, look.GradientEnd),
    ORVEL_KEY("GradientMidpoint", Core, 5, 95, look.GradientMidpoint),
    ORVEL_KEY("SolidColor", Core, 0, 1, look.SolidColor),
    ORVEL_KEY("Background", Core, 0, kColorMax, look.Background),

    ORVEL_RIBBON_KEYS(Aurora),
    ORVEL_RIBBON_KEYS(Neon),
    ORVEL_KEY("ArtisticCount", Style, 1, 4, styleParams.ArtisticCount),
    ORVEL_KEY("ArtisticSize", Style, 25, 200, styleParams.ArtisticSize),
    ORVEL_KEY("ArtisticDrift", Style, 0, 250, styleParams.ArtisticDrift),
    ORVEL_KEY("ArtisticOrvel", Style, 0, 250, styleParams.ArtisticOrvel),
    ORVEL_KEY("ArtisticBrightness", Style, 0, 200, styleParams.ArtisticBrightness),
    ORVEL_KEY("RetroSunSize", Style, 40, 160, styleParams.RetroSunSize),
    ORVEL_KEY("RetroSunY", Style, 12, 70, styleParams.RetroSunY),
    ORVEL_KEY("RetroSunOrvel", Style, 0, 200, styleParams.RetroSunOrvel),
    ORVEL_KEY("RetroHorizon", Style, 45, 90, styleParams.RetroHorizon),
    ORVEL_KEY("RetroGridSpacing", Style, 50, 200, styleParams.RetroGridSpacing),
    ORVEL_KEY("RetroGridStrength", Style, 0, 200, styleParams.RetroGridStrength),
    ORVEL_KEY("CanvasLayerSize", Style, 25, 200, styleParams.CanvasLayerSize),
    ORVEL_KEY("CanvasLayerOpacity", Style, 0, 100, styleParams.CanvasLayerOpacity),
    ORVEL_KEY("CanvasLayerResponse", Style, 0, 200, styleParams.CanvasLayerResponse),

    ORVEL_KEY("PauseFullscreen", System, 0, 1, system.PauseFullscreen),
    ORVEL_KEY("Enabled", System, 0, 1, system.Enabled),
    ORVEL_KEY("StartWithWindows", System, 0, 1, system.StartWithWindows),
    ORVEL_KEY("SaveOnBattery", System, 0, 1, system.SaveOnBattery),
    ORVEL_KEY("Efficient", System, 0, 1, system.Efficient),

    ORVEL_KEY("BarLeft", Core, 0, 98, bars.BarLeft),
    ORVEL_KEY("BarRight", Core, 2, 100, bars.BarRight),
    ORVEL_KEY("BarTop", Core, 0, 98, bars.BarTop),
    ORVEL_KEY("BarBottom", Core, 2, 100, bars.BarBottom),
    ORVEL_KEY("BarCount", Core, 4, 96, bars.BarCount),
    ORVEL_KEY("BarWidth", Core, 10, 100, bars.BarWidth),
    ORVEL_KEY("BarSegments", Core, 1, 48, bars.BarSegments),
    ORVEL_KEY("SegmentFill", Core, 25, 100, bars.SegmentFill),
    ORVEL_KEY("BarGlow", Core, 0, 100, bars.BarGlow),
    ORVEL_KEY("IdleHeight", Core, 0, 30, bars.IdleHeight),
    ORVEL_KEY("BarDirection", Core, 0, 2, bars.BarDirection),
    ORVEL_KEY("ReverseOrder", Core, 0, 1, bars.ReverseOrder),
    ORVEL_KEY("Sensitivity", Core, 0, 400, response.Sensitivity),
    ORVEL_KEY("NoiseGate", Core, 0, 95, response.NoiseGate),
    ORVEL_KEY("AttackMs", Core, 5, 500, response.AttackMs),
    ORVEL_KEY("ReleaseMs", Core, 5, 1000, response.ReleaseMs),
    ORVEL_KEY("BassGain", Core, 0, 200, response.BassGain),
    ORVEL_KEY("MidGain", Core, 0, 200, response.MidGain),
    ORVEL_KEY("TrebleGain", Core, 0, 200, response.TrebleGain),
};

#undef ORVEL_RIBBON_KEYS
#undef ORVEL_LAYER_KEYS
#undef ORVEL_KEY

// A name with the position of its row in kKeys, so the sorted copy can still point back at the
// table.
struct NameIndex {
  std::string_view name;
  std::size_t index;
};

constexpr std::array<NameIndex, kSettingKeyCount> make_sorted_names() {
  std::array<NameIndex, kSettingKeyCount> out{};
  for (std::size_t i = 0; i < kKeys.size(); ++i) out[i] = {kKeys[i].name, i};
  // This sort runs at compile time, which needs C++20's constexpr std::sort. Stability does not
  // matter because no two names are equal.
  std::sort(out.begin(), out.end(), [](const NameIndex& a, const NameIndex& b) { return a.name < b.name; });
  return out;
}

// This is computed once during compilation, so lookups need no setup at startup.
constexpr std::array<NameIndex, kSettingKeyCount> kSortedNames = make_sorted_names();

}  // namespace

// The span refers to the static table and stays valid for the whole run.
std::span<const SettingKey> settings_keys() { return kKeys; }

std::optional<std::size_t> find_setting_key(std::string_view name) {
  // lower_bound returns the first entry whose name is not less than the argument. The comparison
  // is byte-wise, so case matters.
  const auto it = std::lower_bound(kSortedNames.begin(), kSortedNames.end(), name,
                                   [](const NameIndex& e, std::string_view n) { return e.name < n; });
  // Exact equality rejects near matches: "Bar" lands on "BarBottom" and gives nothing.
  if (it == kSortedNames.end() || it->name != name) return std::nullopt;
  // This is the row index in kKeys, not the position in the sorted index.
  return it->index;
}

}  // namespace orvel
