/*
 * Checks layout_media_widget, which turns widget settings, frame size, playback state and
 * wallpaper settings into a MediaWidgetLayout: the widget's size and centre, an optional title
 * row, and a control bar with three button slots and a progress track. Each test builds a layout
 * through layout_of and compares its fields with values worked out by hand, so the expected
 * numbers trace the proportions the layout uses: size S, a gap of 0.045 S and a bar of 0.18 S.
 * Cases cover the 1080p defaults, which styles reserve a title row, bar widths, an empty bar,
 * clamping at the frame's edges, narrow frames and the suggested position for each wallpaper
 * style.
 */
#include "render/media_widget_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace orvel {
namespace {

// Absolute tolerance for fields that are exact products of the frame size. Button and track
// positions use 0.01 instead, because their expected values are rounded to two places.
constexpr float kTol = 2e-3f;

// Playback that offers play/pause, previous and next. A negative progress such as -1 stands for no
// timeline, as the bar-width cases show.
PlaybackState all_commands(float progress) {
  PlaybackState p;
  p.canPlayPause = 1;
  p.canPrevious = 1;
  p.canNext = 1;
  p.progress = progress;
  return p;
}

// Fills a fresh layout through the out-parameter call. Settings default to a value-initialised
// WallpaperSettings, so only the suggested-position test passes a real style.
MediaWidgetLayout layout_of(const WidgetSettings& widget, float w, float h, const PlaybackState& playback,
                            const WallpaperSettings& settings = {}) {
  MediaWidgetLayout layout;
  layout_media_widget(layout, widget, w, h, playback, settings);
  return layout;
}

TEST(MediaWidgetLayout, DefaultsAt1080pWithEveryCommandAndProgress) {
  // At 1080p the default widget is S = 172.8, centred at x 1536. Its bar is 0.18 S = 31.104 high
  // and sits one gap of 0.045 S = 7.776 below the widget's bottom: 831.6 + 86.4 + 7.776 = 925.776.
  const MediaWidgetLayout l = layout_of(WidgetSettings{}, 1920, 1080, all_commands(0.5f));
  EXPECT_NEAR(l.size, 172.8f, kTol);
  EXPECT_NEAR(l.barHeight, 31.104f, kTol);
  EXPECT_NEAR(l.centerX, 1536.0f, kTol);
  EXPECT_NEAR(l.centerY, 831.6f, kTol);
  EXPECT_NEAR(l.barY, 925.776f, kTol);
  EXPECT_NEAR(l.barWidth, 172.8f, kTol);  // the disc is wider than 5.4 C = 167.96
  // 1536 - 172.8 / 2: the bar is centred under the widget and spans its full width.
  EXPECT_NEAR(l.barX, 1449.6f, kTol);
  EXPECT_NEAR(l.buttonSize, 0.72f * 31.104f, kTol);
  EXPECT_NEAR(l.buttonX[0], 1453.95f, 0.01f);
  EXPECT_NEAR(l.buttonX[1], 1476.35f, 0.01f);
  EXPECT_NEAR(l.buttonX[2], 1595.65f, 0.01f);
  EXPECT_NEAR(l.progressStart, 1503.10f, 0.01f);
  EXPECT_NEAR(l.progressEnd, 1591.30f, 0.01f);
  EXPECT_EQ(l.titleHeight, 0.0f);
}

TEST(MediaWidgetLayout, OnlyASquareCoverWithATitleReservesATitleRow) {
  PlaybackState titled;
  titled.title = std::make_shared<const std::wstring>(L"Song");
  // S, its gap of 0.045 S, and the centre y expected from the default settings at 1080p.
  const float s = 172.8f, g = 7.776f, cy = 831.6f;
  struct Case {
    WidgetStyle shape;
    float title;
  };
  for (const Case c :
       {Case{WidgetStyle::SquareCover, 29.0f}, Case{WidgetStyle::VinylDisc, 0.0f}, Case{WidgetStyle::Cassette, 0.0f}}) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    WidgetSettings w;
    w.CoverShape = static_cast<std::uint32_t>(c.shape);
    const MediaWidgetLayout l = layout_of(w, 1920, 1080, titled);
    EXPECT_NEAR(l.titleHeight, c.title, kTol);  // 0.18 S = 31.1, held at 29
    // This playback offers no command and no progress, so no control bar is reserved.
    EXPECT_EQ(l.barHeight, 0.0f);
    EXPECT_NEAR(l.centerY, cy, kTol);
    // Widget, gap, title row and a second gap only when there is a title row.
    EXPECT_NEAR(l.barY, cy + s / 2 + g + c.title + (c.title > 0 ? g : 0.0f), kTol);
  }
}

TEST(MediaWidgetLayout, ATitleRowIsKeptInsideTheFrameBelowTheWidget) {
  PlaybackState titled;
  titled.title = std::make_shared<const std::wstring>(L"Song");
  WidgetSettings w;
  w.CoverShape = static_cast<std::uint32_t>(WidgetStyle::SquareCover);
  w.CoverY = 100;
  // CoverY = 100 asks for the bottom edge. The centre then settles at 1080 - S/2 - (gap + title
  // row) = 1080 - 86.4 - 36.776 = 956.824.
  const MediaWidgetLayout l = layout_of(w, 1920, 1080, titled);
  // B = G + T: the bottom of the title row touches the frame's bottom.
  EXPECT_NEAR(l.centerY, 1080 - 86.4f - (7.776f + 29.0f), kTol);
}

TEST(MediaWidgetLayout, ControlBarWidthFollowsButtonsAndProgress) {
  const float c = 31.104f;
  struct Case {
    const char* name;
    PlaybackState playback;
    WidgetStyle shape;
    float width;
  };
  PlaybackState progressOnly;
  progressOnly.progress = 0.0f;
  // Widths are in C = 31.104. Three buttons of 0.72 C plus two insets of 0.14 C give 2.16 C + 0.28
  // C = 2.44 C = 75.89. A narrower bar is raised to the widget's width: S for the disc and 1.56 S
  // = 269.57 for the cassette.
  const Case cases[] = {
      {"buttons without timeline: three buttons and two insets", all_commands(-1.0f), WidgetStyle::VinylDisc,
       2.44f * c},
      {"progress only: 3.3 C raised to the disc", progressOnly, WidgetStyle::VinylDisc, 172.8f},
      {"progress only: 3.3 C raised to the cassette", progressOnly, WidgetStyle::Cassette, 1.56f * 172.8f},
      {"buttons and progress: 5.4 C raised to the cassette", all_commands(1.0f), WidgetStyle::Cassette, 1.56f * 172.8f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WidgetSettings w;
    w.CoverShape = static_cast<std::uint32_t>(k.shape);
    const MediaWidgetLayout l = layout_of(w, 1920, 1080, k.playback);
    EXPECT_NEAR(l.barHeight, c, kTol);
    EXPECT_NEAR(l.barWidth, k.width, 0.01f);
    const bool buttons = k.playback.canPlayPause != 0;
    // With buttons but a negative progress, the test expects an empty track whose start lies past
    // its end.
    if (buttons && k.playback.progress < 0) {
      EXPECT_GT(l.progressStart, l.progressEnd);
    } else if (!buttons) {
      EXPECT_NEAR(l.progressStart, l.barX + 0.4f * c, kTol);
      EXPECT_NEAR(l.progressEnd, l.barX + l.barWidth - 0.4f * c, kTol);
    }
    // The bar is centred under the widget.
    EXPECT_NEAR(l.barX + l.barWidth / 2, l.centerX, kTol);
  }
}

TEST(MediaWidgetLayout, NoCommandAndNoProgressCollapsesTheBarOntoItsLeftEdge) {
  // NaN progress must behave like -1, meaning no timeline.
  for (const float progress : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    PlaybackState p;
    p.progress = progress;
    const MediaWidgetLayout l = layout_of(WidgetSettings{}, 1920, 1080, p);
    EXPECT_EQ(l.barHeight, 0.0f);
    EXPECT_EQ(l.barWidth, 0.0f);
    // With nothing to show, the bar collapses to zero width at the widget's centre x, and every
    // button slot and both track ends share that x.
    EXPECT_NEAR(l.barX, 1536.0f, kTol);
    for (const float x : {l.buttonX[0], l.buttonX[1], l.buttonX[2], l.progressStart, l.progressEnd}) {
      EXPECT_EQ(x, l.barX);
    }
    // Nothing below the widget: it may sit anywhere down to its own half height.
    EXPECT_NEAR(l.barY, l.centerY + 86.4f + 7.776f, kTol);
  }
}

TEST(MediaWidgetLayout, EdgesClampTheWidgetAndTheRowsBelowIt) {
  WidgetSettings corner;
  corner.CoverX = 100;
  corner.CoverY = 100;
  // CoverX and CoverY at 100 mean the far corner. The widget is clamped so that it and the rows
  // below it stay inside the frame.
  const MediaWidgetLayout farCorner = layout_of(corner, 1920, 1080, all_commands(0.3f));
  EXPECT_NEAR(farCorner.centerX, 1920 - 86.4f, kTol);
  // The widget's bottom sits B = 2 G + C above the frame's bottom.
  EXPECT_NEAR(farCorner.centerY, 1080 - 86.4f - 46.656f, kTol);
  EXPECT_LE(farCorner.barY + farCorner.barHeight, 1080.0f);

  WidgetSettings cassette;
  cassette.CoverShape = static_cast<std::uint32_t>(WidgetStyle::Cassette);
  cassette.CoverX = 0;
  cassette.CoverY = 0;
  const MediaWidgetLayout nearCorner = layout_of(cassette, 1920, 1080, PlaybackState{});
  // The cassette is 1.56 S wide, so the left clamp puts its centre at 0.78 S = 134.78. With no
  // bar, the top clamp is only S/2.
  EXPECT_NEAR(nearCorner.centerX, 0.78f * 172.8f, kTol);
  EXPECT_NEAR(nearCorner.centerY, 86.4f, kTol);
}

TEST(MediaWidgetLayout, TheBarStaysInsideNarrowFrames) {
  // Frame widths run from 20 to 398 pixels, many of them narrower than a cassette of 1.56 S. Each
  // is tried at the left, middle and right settings, and the bar must never leave the frame or be
  // wider than it.
  for (float w = 20; w <= 400; w += 7) {
    SCOPED_TRACE(w);
    for (const std::uint32_t x : {0u, 50u, 100u}) {
      WidgetSettings widget;
      widget.CoverX = x;
      widget.CoverShape = static_cast<std::uint32_t>(WidgetStyle::Cassette);
      const MediaWidgetLayout l = layout_of(widget, w, 1000, all_commands(0.5f));
      EXPECT_GE(l.barX, 0.0f);
      EXPECT_LE(l.barWidth, w);
      EXPECT_LE(l.barX + l.barWidth, w + 1e-3f);
    }
  }
}

TEST(MediaWidgetLayout, SuggestedPositionsPerStyle) {
  struct Case {
    std::uint32_t style;
    std::uint32_t sunY;
    float w, h;
    float cx, cy;
  };
  // Styles 0 to 3 and 5 expect fixed fractions of the frame. Retro (style 4) follows the sun: at
  // 960 × 540, each unit of RetroSunY away from 44 moves the centre 5.4 pixels. At 2560 × 1080 the
  // 960 × 540 point is scaled by 2560 / 960 = 2.667, and the 1440-high image loses (1440 - 1080) /
  // 2 = 180 rows at the top.
  const Case cases[] = {
      {0, 44, 1920, 1080, 0.84f * 1920, 0.22f * 1080},
      {1, 44, 1920, 1080, 0.23f * 1920, 0.24f * 1080},
      {2, 44, 1920, 1080, 0.82f * 1920, 0.70f * 1080},
      {3, 44, 1920, 1080, 0.50f * 1920, 0.22f * 1080},
      {5, 44, 1920, 1080, 0.84f * 1920, 0.24f * 1080},
      // Retro: on the sun centre after the cover-fit.
      {4, 44, 960, 540, 640, 239},
      {4, 12, 960, 540, 640, 239 - 32 * 5.4f},  // below 44: a signed difference
      {4, 70, 960, 540, 640, 239 + 26 * 5.4f},
      {4, 44, 1080, 1920, 540, 239 * 1920 / 540.0f},  // portrait: the sun at the centre
      {4, 44, 2560, 1080, 640 * 2560 / 960.0f, 239 * 2560 / 960.0f - 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " sun " << c.sunY << " " << c.w << "x" << c.h);
    WallpaperSettings s;
    s.look.Style = c.style;
    s.styleParams.RetroSunY = c.sunY;
    // The style decides the centre only once the suggested position is switched on. The style and
    // sun height are read from the full settings passed last.
    s.widget.CoverSuggestedPosition = 1;
    const MediaWidgetLayout l = layout_of(s.widget, c.w, c.h, PlaybackState{}, s);
    EXPECT_NEAR(l.centerX, c.cx, 0.01f);
    EXPECT_NEAR(l.centerY, c.cy, 0.01f);
  }
}

}  // namespace
}  // namespace orvel
