// The one settings record of the three programs: a plain value, copied whole and
// compared block by block. Defaults live here and nowhere else.
#pragma once

#include <array>
#include <cstdint>

namespace orvel {

// COLORREF layout: red in bits 0-7, green 8-15, blue 16-23.
using ColorRef = std::uint32_t;

constexpr std::uint8_t color_red(ColorRef c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t color_green(ColorRef c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t color_blue(ColorRef c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr ColorRef make_colorref(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}

enum class WallpaperStyle : std::uint32_t { NeonBars = 0, Aurora = 1, Neon = 2, Artistic = 3, Retro = 4, BlankCanvas = 5 };
enum class CanvasLayerShape : std::uint32_t { None = 0, Glow = 1, RoundedRectangle = 2, Ellipse = 3, Ring = 4 };
enum class WidgetStyle : std::uint32_t { VinylDisc = 0, SquareCover = 1, Cassette = 2 };
enum class BarDirection : std::uint32_t { Up = 0, Down = 1, Mirrored = 2 };

inline constexpr ColorRef kDefaultLayerColor = 12628128;  // red 0xA0, green 0xB0, blue 0xC0

struct LookSettings {
  std::uint32_t Style = 0;
  std::uint32_t Gradient = 0;
  std::uint8_t Dynamic = 0;
  std::uint8_t Custom = 0;
  ColorRef GradientFrom = 0;
  ColorRef GradientTo = 16777215;
  ColorRef Background = 0;
  std::uint32_t GradientStart = 0;
  std::uint32_t GradientEnd = 100;
  std::uint32_t GradientMidpoint = 50;
  std::uint8_t SolidColor = 0;
  bool operator==(const LookSettings&) const = default;
};

struct BarSettings {
  std::uint32_t BarLeft = 3;
  std::uint32_t BarRight = 97;
  std::uint32_t BarTop = 21;
  std::uint32_t BarBottom = 83;
  std::uint32_t BarCount = 32;
  std::uint32_t BarWidth = 65;
  std::uint32_t BarSegments = 24;
  std::uint32_t SegmentFill = 60;
  std::uint32_t BarGlow = 40;
  std::uint32_t IdleHeight = 4;
  std::uint32_t BarDirection = 0;
  std::uint8_t ReverseOrder = 0;
  bool operator==(const BarSettings&) const = default;
};

struct ResponseSettings {
  std::uint32_t Sensitivity = 100;
  std::uint32_t NoiseGate = 0;
  std::uint32_t AttackMs = 25;
  std::uint32_t ReleaseMs = 155;
  std::uint32_t BassGain = 100;
  std::uint32_t MidGain = 100;
  std::uint32_t TrebleGain = 100;
  bool operator==(const ResponseSettings&) const = default;
};

struct CanvasLayerSettings {
  std::uint32_t Shape = 0;
  std::uint32_t X = 50;
  std::uint32_t Y = 50;
  std::uint32_t Width = 35;
  std::uint32_t Height = 35;
  std::uint32_t Opacity = 45;
  std::uint32_t Reaction = 0;
  ColorRef Color = kDefaultLayerColor;
  bool operator==(const CanvasLayerSettings&) const = default;
};

inline constexpr int kCanvasLayerCount = 4;

struct LayerSettings {
  std::array<CanvasLayerSettings, kCanvasLayerCount> layer{};
  bool operator==(const LayerSettings&) const = default;
};

// Aurora and Neon share one shape of four parameters.
struct RibbonParameters {
  std::uint32_t Count = 4;
  std::uint32_t Motion = 100;
  std::uint32_t Width = 100;
  std::uint32_t Brightness = 100;
  bool operator==(const RibbonParameters&) const = default;
};

struct StyleParameters {
  RibbonParameters Aurora;
  RibbonParameters Neon;
  std::uint32_t ArtisticCount = 4;
  std::uint32_t ArtisticSize = 100;
  std::uint32_t ArtisticDrift = 100;
  std::uint32_t ArtisticOrvel = 100;
  std::uint32_t ArtisticBrightness = 100;
  std::uint32_t RetroSunSize = 100;
  std::uint32_t RetroSunY = 44;
  std::uint32_t RetroSunOrvel = 100;
  std::uint32_t RetroHorizon = 70;
  std::uint32_t RetroGridSpacing = 100;
  std::uint32_t RetroGridStrength = 100;
  std::uint32_t CanvasLayerSize = 100;
  std::uint32_t CanvasLayerOpacity = 100;
  std::uint32_t CanvasLayerResponse = 100;
  bool operator==(const StyleParameters&) const = default;
};

struct SystemSettings {
  std::uint8_t Enabled = 1;
  std::uint8_t StartWithWindows = 0;
  std::uint8_t SaveOnBattery = 1;
  std::uint8_t Efficient = 0;
  std::uint8_t PauseFullscreen = 1;
  std::uint8_t MusicAccess = 1;
  std::uint8_t CheckForUpdates = 1;
  std::uint8_t InstallUpdates = 0;
  bool operator==(const SystemSettings&) const = default;
};

struct WidgetSettings {
  std::uint8_t ShowCover = 0;
  std::uint8_t PlayerAccent = 1;
  std::uint32_t CoverShape = 0;
  std::uint32_t CoverX = 80;
  std::uint32_t CoverY = 77;
  std::uint32_t CoverSize = 16;
  ColorRef CoverAccent = 12628128;
  std::uint32_t CoverGlowSize = 100;
  std::uint32_t CoverGlowStrength = 100;
  std::uint8_t CoverArtworkAccent = 0;
  std::uint8_t CoverShowTitle = 0;
  std::uint8_t CoverSuggestedPosition = 0;
  bool operator==(const WidgetSettings&) const = default;
};

// Blocks in record order; the first five are the visual part (what packs and style
// drafts carry and what a still background is rendered from).
struct WallpaperSettings {
  LookSettings look;
  BarSettings bars;
  ResponseSettings response;
  LayerSettings layers;
  StyleParameters styleParams;
  SystemSettings system;
  WidgetSettings widget;
};

// The visual part of a record as a value of its own: the first five blocks.
struct VisualPart {
  LookSettings look;
  BarSettings bars;
  ResponseSettings response;
  LayerSettings layers;
  StyleParameters styleParams;
  bool operator==(const VisualPart&) const = default;
};

[[nodiscard]] VisualPart visual_part(const WallpaperSettings& settings);

// Replaces the visual blocks; the system flags and the widget block stay.
void set_visual_part(WallpaperSettings& settings, const VisualPart& visual);

// Look, bars, response, layers and style parameters, compared in that order.
bool visual_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b);
bool widget_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b);
bool system_settings_equal(const WallpaperSettings& a, const WallpaperSettings& b);

// The three cross-field rules every valid record obeys (ranges are the key table's).
bool cross_field_rules_hold(const WallpaperSettings& s);

}  // namespace orvel
