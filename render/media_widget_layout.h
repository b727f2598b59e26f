// Where each element of the media widget goes, in render pixels. The renderer, the
// engine's invisible playback buttons and the studio's hit tests all call
// layout_media_widget with the same inputs, so what is drawn is what can be clicked.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "music/playback_state.h"
#include "settings/settings_record.h"

namespace orvel {

struct MediaWidgetLayout {
  float centerX = 0.0f;
  float centerY = 0.0f;
  float size = 0.0f;  // S: widget height and cover side; the width is S times the width factor
  float barX = 0.0f;  // control bar, left edge
  float barY = 0.0f;  // control bar, top edge
  float barWidth = 0.0f;
  float barHeight = 0.0f;   // C: 0 without commands and without progress
  float buttonSize = 0.0f;  // each button is buttonSize wide and barHeight high, from barY
  float progressStart = 0.0f;
  float progressEnd = 0.0f;
  float titleHeight = 0.0f;        // T: the title row under a Square cover; 0 without one
  std::array<float, 3> buttonX{};  // previous, play/pause, next
};

// The Cassette is 1.56 S wide; the disc and the square cover are S wide.
inline constexpr std::array<float, 2> kWidgetWidthFactor = {1.0f, 1.56f};

// Widget centre per style when CoverSuggestedPosition is on, as fractions of the
// render size. Retro has no entry: its widget sits on the sun.
struct SuggestedPosition {
  bool onRetroSun = false;
  float x = 0.0f;
  float y = 0.0f;
};
inline constexpr std::array<SuggestedPosition, 6> kSuggestedPosition = {{
    {false, 0.84f, 0.22f},  // Neon Bars
    {false, 0.23f, 0.24f},  // Aurora
    {false, 0.82f, 0.70f},  // Neon
    {false, 0.50f, 0.22f},  // Artistic
    {true, 0.0f, 0.0f},     // Retro
    {false, 0.84f, 0.24f},  // Blank canvas
}};

// The gap between the widget and each row under it: 0.045 S, held to 3..14 pixels.
[[nodiscard]] inline float widget_row_gap(float size) { return std::clamp(0.045f * size, 3.0f, 14.0f); }
// The Square cover's title row: 0.18 S, held to 12..29 pixels.
[[nodiscard]] inline float square_title_row_height(float size) { return std::clamp(0.18f * size, 12.0f, 29.0f); }

// Pure: allocates nothing and calls nothing of the platform. settings supplies Style
// and RetroSunY for the suggested position (pass the record that holds widget).
void layout_media_widget(MediaWidgetLayout& layout, const WidgetSettings& widget, float width, float height,
                         const PlaybackState& playback, const WallpaperSettings& settings);

}  // namespace orvel
