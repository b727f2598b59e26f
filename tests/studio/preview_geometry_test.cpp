/*
 * Checks the preview's pointer editing: a rounding mul_div, which page edits what, pressing and
 * dragging the bar area's edges in percent of the preview, the check that keeps drag moves from
 * rewriting unchanged values, and pressing and dragging the media widget. A bar drag starts with
 * press_bar_area, which stores the grab mode and the edges at the press in a BarAreaDrag; each
 * move then calls drag_bar_edges, and drag_move_writes compares its result with what the last move
 * wrote. Widget presses are checked against the layout that layout_media_widget computes for the
 * same draft and playback state.
 */
#include "studio/preview_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/media_widget_layout.h"
#include "studio/preview_geometry_demo.h"

namespace orvel {
namespace {

// Worked: 8 * 144 / 96 = 12 and 7 * 100 / -4 = -175, while a zero divisor and 2^32, which does not
// fit in 32 bits, both give -1.
TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesWhatCannotBeComputed) {
  struct Case {
    std::int32_t a, b, c, expected;
  };
  for (const Case& k : std::vector<Case>{{8, 96, 96, 8},
                                         {8, 144, 96, 12},
                                         {8, 120, 96, 10},
                                         {3, 100, 200, 2},    // 1.5 rounds up
                                         {-3, 100, 200, -2},  // -1.5 rounds down
                                         {1, 100, 300, 0},
                                         {-1, 100, 300, 0},
                                         {7, 100, -4, -175},
                                         {5, 5, 0, -1},
                                         {0x40000000, 4, 1, -1}}) {
    EXPECT_EQ(mul_div(k.a, k.b, k.c), k.expected) << k.a << " " << k.b << " " << k.c;
  }
}

TEST(PreviewEditMode, BarsOnTheStylePageAndTheWidgetOnTheMusicPage) {
  WallpaperSettings neonBars;
  WallpaperSettings aurora;
  aurora.look.Style = 1;
  WallpaperSettings widget;
  widget.widget.ShowCover = 1;
  // The bar area is edited on page 1 only with style 0, and the widget on page 3 only while
  // ShowCover is set.
  EXPECT_EQ(preview_edit_mode(1, neonBars), PreviewEditMode::BarArea);
  EXPECT_EQ(preview_edit_mode(1, aurora), PreviewEditMode::None);
  EXPECT_EQ(preview_edit_mode(0, neonBars), PreviewEditMode::None);
  EXPECT_EQ(preview_edit_mode(3, widget), PreviewEditMode::MediaWidget);
  EXPECT_EQ(preview_edit_mode(3, neonBars), PreviewEditMode::None);
}

// The default bar area on a 1000 x 500 preview: edges at x 30 and 970, y 105 and 415.
constexpr std::int32_t kW = 1000;
// The default bar edges in percent, 3 and 97 across and 21 and 83 down, give those pixel edges: 3
// % of 1000 is 30 and 21 % of 500 is 105.
constexpr std::int32_t kH = 500;

TEST(BarAreaPress, GrabsTheNearestEdgesOrTheWholeArea) {
  struct Case {
    const char* what;
    std::int32_t x, y;
    std::uint32_t dpi;
    std::int32_t mode;
  };
  // At 96 DPI an edge grabs within 8 pixels on either side: x 22, 8 left of 30, grabs; 21 misses;
  // and 39, 9 inside, grabs the whole area. The reach grows with DPI, so x 19, 11 pixels out,
  // grabs at 144 DPI.
  const std::vector<Case> cases = {
      {"top-left corner", 36, 100, 96, kDragLeft | kDragTop},
      {"bottom-right corner", 975, 420, 96, kDragRight | kDragBottom},
      {"left edge", 22, 300, 96, kDragLeft},
      {"right edge", 978, 300, 96, kDragRight},
      {"top edge", 500, 113, 96, kDragTop},
      {"bottom edge", 500, 407, 96, kDragBottom},
      {"inside", 500, 300, 96, kDragWholeArea},
      {"outside on the left", 21, 300, 96, 0},
      {"outside below", 500, 424, 96, 0},
      {"outside at 96 DPI, an edge at 144 DPI", 19, 300, 144, kDragLeft},
      {"9 pixels in at 96 DPI", 39, 300, 96, kDragWholeArea},
  };
  BarSettings bars;
  for (const Case& c : cases) {
    const BarAreaDrag drag = press_bar_area(c.x, c.y, kW, kH, c.dpi, bars);
    EXPECT_EQ(drag.mode, c.mode) << c.what;
  }
}

TEST(BarAreaPress, ATieBetweenEdgesPicksTheLeftOrTop) {
  BarSettings narrow;
  narrow.BarLeft = 50;
  narrow.BarRight = 51;  // 10 pixels apart: x 500 and 510
  narrow.BarTop = 50;
  narrow.BarBottom = 52;  // y 250 and 260
  // x 505 is 5 pixels from both 500 and 510, and y 255 is 5 from both 250 and 260; the tie goes to
  // left and top, while 506 and 256 lie nearer right and bottom.
  EXPECT_EQ(press_bar_area(505, 255, kW, kH, 96, narrow).mode, kDragLeft | kDragTop);
  EXPECT_EQ(press_bar_area(506, 256, kW, kH, 96, narrow).mode, kDragRight | kDragBottom);
}

struct DragCase {
  const char* what;
  std::int32_t pressX, pressY, moveX, moveY;
  BarEdges edges;
};

TEST(BarAreaDrag, EdgesFollowThePointerWithinTheirLimits) {
  // Edges at press: left 3, right 97, top 21, bottom 83.
  const std::vector<DragCase> cases = {
      {"left edge 10 % right", 30, 300, 130, 300, {13, 97, 21, 83}},
      {"left edge stops 2 short of the right", 30, 300, 990, 300, {95, 97, 21, 83}},
      {"left edge stops at 0", 30, 300, -200, 300, {0, 97, 21, 83}},
      {"right edge stops 2 past the left", 970, 300, 0, 300, {3, 5, 21, 83}},
      {"right edge stops at 100", 970, 300, 1400, 300, {3, 100, 21, 83}},
      {"top-left corner", 30, 105, 80, 155, {8, 97, 31, 83}},
      {"bottom edge stops 2 below the top", 500, 415, 500, 0, {3, 97, 21, 23}},
      {"bottom edge stops at 100", 500, 415, 500, 900, {3, 97, 21, 100}},
      {"whole area, free", 500, 300, 510, 290, {4, 98, 19, 81}},
      {"whole area, never past 100", 500, 300, 900, 500, {6, 100, 38, 100}},
      {"whole area, never past 0", 500, 300, 0, 0, {0, 94, 0, 62}},
  };
  // A move turns into percent of the preview: 100 of 1000 pixels is 10 %, taking the left edge
  // from 3 to 13. An edge stays 2 percent from its opposite and within 0..100. The whole area
  // keeps its size: moved 400 right and 200 down it would reach right 137 and bottom 123, so it
  // shifts back to 100 on both, which puts left at 6 and top at 38.
  for (const DragCase& c : cases) {
    const BarAreaDrag drag = press_bar_area(c.pressX, c.pressY, kW, kH, 96, BarSettings{});
    ASSERT_NE(drag.mode, 0) << c.what;
    EXPECT_EQ(drag_bar_edges(drag, c.moveX, c.moveY, kW, kH), c.edges) << c.what;
  }
}

TEST(BarAreaDrag, APreviewOfOneOrNoPixelsDividesByOne) {
  BarAreaDrag drag;
  drag.mode = kDragWholeArea;
  drag.atPress = {40, 60, 40, 60};
  for (const std::int32_t size : {0, 1}) {
    // A size of 0 or 1 divides by 1, so a 1-pixel move counts as 100 %: left 40 would reach 140,
    // and keeping the width of 20 against the 100 limit gives 80 to 100.
    EXPECT_EQ(drag_bar_edges(drag, 1, 0, size, size), (BarEdges{80, 100, 40, 60}));
  }
}

// Most pointer moves stay within one percent: only a move whose values differ from the
// previous move's writes the page (and so validates it).
TEST(DragMove, WritesOnlyWhatThePreviousMoveDidNot) {
  // The last written edges are kept in drag, so assigning a fresh press_bar_area forgets them.
  BarAreaDrag drag = press_bar_area(30, 300, kW, kH, 96, BarSettings{});  // the left edge
  ASSERT_EQ(drag.mode, kDragLeft);
  const auto move_to = [&drag](std::int32_t x) { return drag_move_writes(drag, drag_bar_edges(drag, x, 300, kW, kH)); };
  EXPECT_TRUE(move_to(30)) << "the first move writes, even where the press was";
  EXPECT_FALSE(move_to(30));
  // Traced: x 34 is 3.4 %, the same 3 as before; x 130 gives 13, which differs; 131 gives 13
  // again; and 30 gives 3, which differs from the last written 13.
  EXPECT_FALSE(move_to(34)) << "four pixels of a thousand stay within the percent";
  EXPECT_TRUE(move_to(130));
  EXPECT_FALSE(move_to(131));
  EXPECT_TRUE(move_to(30)) << "back to what an earlier move wrote";
  drag = press_bar_area(30, 300, kW, kH, 96, BarSettings{});
  EXPECT_TRUE(move_to(30)) << "a new press starts afresh";

  BarAreaDrag widget;
  widget.mode = kDragMediaWidget;
  // A widget drag compares CoverPosition values in the same way.
  EXPECT_TRUE(drag_move_writes(widget, CoverPosition{50, 40})) << "the first move also clears the suggested position";
  EXPECT_FALSE(drag_move_writes(widget, CoverPosition{50, 40}));
  EXPECT_TRUE(drag_move_writes(widget, CoverPosition{50, 41}));
}

// The demo widget as the Music page shows it, laid out the way the renderer draws it.
struct DemoWidget {
  // Sets up a widget centred at 50 % and 40 % with size 30 and lays it out with the same playback
  // state that presses use, so the layout's coordinates match what press_media_widget checks.
  explicit DemoWidget(WidgetStyle shape) {
    draft.widget.ShowCover = 1;
    draft.widget.CoverShape = static_cast<std::uint32_t>(shape);
    draft.widget.CoverX = 50;
    draft.widget.CoverY = 40;
    draft.widget.CoverSize = 30;
    playback = demo_playback_state(demo, draft);
    layout_media_widget(layout, draft.widget, kW, kH, playback, draft);
  }
  WidgetPressResult press(float x, float y) const {
    // press_media_widget takes whole pixels, so the float targets are rounded to the nearest one.
    return press_media_widget(static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)), kW,
                              kH, draft, playback);
  }
  // The centre of a button, so a press there lands well inside its square.
  float button_middle_x(std::size_t command) const { return layout.buttonX[command] + layout.buttonSize / 2; }
  float bar_middle_y() const { return layout.barY + layout.barHeight / 2; }

  WallpaperSettings draft;
  PreviewDemo demo;
  PlaybackState playback;
  MediaWidgetLayout layout;
};

TEST(MediaWidgetPress, ButtonsComeFirstThenTheBody) {
  const DemoWidget w(WidgetStyle::VinylDisc);
  // A zero bar height would leave no buttons to press.
  ASSERT_GT(w.layout.barHeight, 0.0f);
  EXPECT_EQ(w.press(w.button_middle_x(0), w.bar_middle_y()).hit, WidgetPress::Previous);
  EXPECT_EQ(w.press(w.button_middle_x(1), w.bar_middle_y()).hit, WidgetPress::PlayPause);
  EXPECT_EQ(w.press(w.button_middle_x(2), w.bar_middle_y()).hit, WidgetPress::Next);

  // A press on the body reports its offset from the widget centre, 10 right and 20 up, so a later
  // drag can keep that point under the pointer.
  const WidgetPressResult grab = w.press(w.layout.centerX + 10, w.layout.centerY - 20);
  EXPECT_EQ(grab.hit, WidgetPress::Widget);
  EXPECT_NEAR(grab.grabDx, 10.0f, 0.5f);
  EXPECT_NEAR(grab.grabDy, -20.0f, 0.5f);
  // A disc is round: its bounding box's corner misses.
  const float h = w.layout.size / 2;
  // At 0.8 h along both axes the point is 0.8 × 1.41 ≈ 1.13 h from the centre, outside the disc of
  // radius h but inside its box.
  EXPECT_EQ(w.press(w.layout.centerX + 0.8f * h, w.layout.centerY + 0.8f * h).hit, WidgetPress::None);
  EXPECT_EQ(w.press(5, 5).hit, WidgetPress::None);
}

TEST(MediaWidgetPress, TheCassetteIsWiderThanTheSquareCover) {
  for (const WidgetStyle shape : {WidgetStyle::Cassette, WidgetStyle::SquareCover}) {
    const DemoWidget w(shape);
    const float h = w.layout.size / 2;
    // 1.5 h right of centre lies inside the cassette only, while 0.9 h along both axes lies inside
    // either shape.
    const WidgetPress hit = w.press(w.layout.centerX + 1.5f * h, w.layout.centerY).hit;
    EXPECT_EQ(hit, shape == WidgetStyle::Cassette ? WidgetPress::Widget : WidgetPress::None);
    EXPECT_EQ(w.press(w.layout.centerX + 0.9f * h, w.layout.centerY - 0.9f * h).hit, WidgetPress::Widget);
  }
}

TEST(MediaWidgetDrag, WritesTheCentreInPercentClampedToTheWindow) {
  struct Case {
    std::int32_t x, y;
    float grabDx, grabDy;
    std::int32_t width, height;
    CoverPosition position;
  };
  // The centre is the pointer minus the grab offset: 600 - 10 = 590 is 59 % of 1000, and 250 + 50
  // = 300 is 60 % of 500. Results are clamped to 0..100, and a zero height gives 0 instead of
  // dividing by zero.
  const std::vector<Case> cases = {
      {600, 250, 10.0f, -50.0f, kW, kH, {59, 60}},
      {-300, 900, 0.0f, 0.0f, kW, kH, {0, 100}},
      {2000, -1, 0.0f, 0.0f, kW, kH, {100, 0}},
      {1, 0, 0.0f, 0.0f, 1, 0, {100, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(drag_media_widget(c.x, c.y, c.grabDx, c.grabDy, c.width, c.height), c.position) << c.x << " " << c.y;
  }
}

}  // namespace
}  // namespace orvel
