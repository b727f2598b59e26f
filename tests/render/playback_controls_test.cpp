/*
 * Checks the primitives plan_playback_controls emits for a media bar: which kinds appear for each
 * mix of commands, progress and play state, and the colours of available and greyed buttons. It
 * also checks the geometry of the chevrons, play triangle and pause bars, and the progress track
 * and its fill. Every case uses bar_layout's 300 x 30 bar at (100, 200), so expected positions are
 * multiples of C = 30 from the bar's vertical centre, y 215. The indices assume this order:
 * background bar, previous, play or pause, next, then track and fill.
 */
#include "render/playback_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/render/color_checks.h"

namespace orvel {
namespace {

using test::expect_color;
using test::rgb8;

// A bar of C = 30 from x = 100, y = 200, 300 wide, with its buttons and track.
MediaWidgetLayout bar_layout(bool buttons) {
  MediaWidgetLayout l;
  l.barX = 100;
  l.barY = 200;
  l.barWidth = 300;
  l.barHeight = 30;
  l.buttonSize = 0.72f * 30;
  const float p = 0.14f * 30, bs = l.buttonSize;
  // Worked numbers: p = 4.2 and bs = 21.6, so buttons start at x 104.2, 125.8 and 374.2. With
  // buttons the track runs from 151.6 to 370, clear of two paddings and the buttons on each side;
  // without them it runs from 112 to 388.
  l.buttonX = {100 + p, 100 + p + bs, 400 - p - bs};
  l.progressStart = buttons ? 100 + 2 * p + 2 * bs : 100 + 12;
  l.progressEnd = buttons ? 400 - 2 * p - bs : 400 - 12;
  return l;
}

// The cases pass progress -1 where no timeline should be drawn.
PlaybackState state(bool prev, bool play, bool next, float progress, bool playing = false) {
  PlaybackState s;
  s.canPrevious = prev;
  s.canPlayPause = play;
  s.canNext = next;
  s.progress = progress;
  s.playing = playing;
  return s;
}

// Reduces a drawing to its kinds, so cases compare what is drawn and in what order, without
// geometry.
std::vector<PrimitiveKind> kinds(const ControlDrawing& d) {
  std::vector<PrimitiveKind> k;
  for (const Primitive& p : d) k.push_back(p.kind);
  return k;
}

const ColorF kAccent = rgb8(0x2A, 0xCB, 0x79);
using K = PrimitiveKind;

TEST(PlaybackControls, WhatIsDrawnFollowsTheCommandsAndTheProgress) {
  struct Case {
    const char* name;
    PlaybackState playback;
    std::vector<PrimitiveKind> parts;
  };
  // Progress 0 still draws the track but no fill, while -1 and NaN draw no timeline; with no
  // command and no timeline even the background bar is omitted.
  const Case cases[] = {
      {"nothing without commands or progress", state(false, false, false, -1), {}},
      {"progress alone: bar and track, no fill at 0", state(false, false, false, 0), {K::RoundedRect, K::RoundedRect}},
      {"progress alone with a fill",
       state(false, false, false, 0.5f),
       {K::RoundedRect, K::RoundedRect, K::RoundedRect}},
      {"every command without timeline: bar, two chevrons and play",
       state(true, true, true, -1),
       {K::RoundedRect, K::Line, K::Line, K::PlayTriangle, K::Line, K::Line}},
      {"playing shows two pause bars",
       state(true, true, true, -1, true),
       {K::RoundedRect, K::Line, K::Line, K::RoundedRect, K::RoundedRect, K::Line, K::Line}},
      {"a progress that is not a number is absent", state(false, false, false, std::nanf("")), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The layout must agree with the state, since buttons pull the track ends inward.
    const bool buttons = c.playback.canPlayPause || c.playback.canPrevious || c.playback.canNext;
    const ControlDrawing d = plan_playback_controls(bar_layout(buttons), c.playback, kAccent);
    EXPECT_EQ(kinds(d), c.parts);
    if (d.count == 0) continue;
    // In every non-empty case item 0 is the whole bar, with radius 15, half of C, for fully
    // rounded ends.
    EXPECT_EQ(d.items[0].rect, (RectF{100, 200, 400, 230}));
    EXPECT_EQ(d.items[0].radius, 15.0f);
    expect_color(d.items[0].color, rgb8(22, 21, 25, 0.92f));
  }
}

TEST(PlaybackControls, UnavailableButtonsAreDrawnGreyed) {
  const ControlDrawing d = plan_playback_controls(bar_layout(true), state(false, true, false, -1), kAccent);
  ASSERT_EQ(d.count, 6u);
  for (const int i : {1, 2, 4, 5}) expect_color(d.items[i].color, rgb8(119, 114, 121));
  expect_color(d.items[3].color, rgb8(245, 241, 233));
  const ControlDrawing all = plan_playback_controls(bar_layout(true), state(true, true, true, -1), kAccent);
  // Rounded rects are skipped because the bar keeps its own dark colour.
  for (const Primitive& p : all) {
    if (p.kind != K::RoundedRect) expect_color(p.color, rgb8(245, 241, 233));
  }
}

TEST(PlaybackControls, ButtonShapes) {
  const MediaWidgetLayout l = bar_layout(true);
  const float c = 30, cy = 215, bs = 0.72f * 30;
  const ControlDrawing d = plan_playback_controls(l, state(true, true, true, -1), kAccent);
  // Previous points left: tip at cxB - 0.105 C, ends at cxB + 0.075 C, 0.15 C above and below.
  const float prev = l.buttonX[0] + bs / 2;
  EXPECT_NEAR(d.items[1].p0.x, prev + 0.075f * c, 1e-4f);
  EXPECT_NEAR(d.items[1].p0.y, cy - 0.15f * c, 1e-4f);
  EXPECT_NEAR(d.items[1].p1.x, prev - 0.105f * c, 1e-4f);
  EXPECT_NEAR(d.items[1].p1.y, cy, 1e-4f);
  EXPECT_EQ(d.items[2].p0, d.items[1].p1);
  EXPECT_NEAR(d.items[2].p1.y, cy + 0.15f * c, 1e-4f);
  EXPECT_NEAR(d.items[1].width, 0.064f * c, 1e-5f);
  // Play: the unit triangle scaled by C about the button's centre.
  EXPECT_NEAR(d.items[3].p0.x, l.buttonX[1] + bs / 2, 1e-4f);
  EXPECT_NEAR(d.items[3].p0.y, cy, 1e-4f);
  // For PlayTriangle, radius carries the scale C, not a corner radius.
  EXPECT_EQ(d.items[3].radius, c);
  // Next points right.
  const float next = l.buttonX[2] + bs / 2;
  EXPECT_NEAR(d.items[4].p1.x, next + 0.105f * c, 1e-4f);
  EXPECT_NEAR(d.items[4].p0.x, next - 0.075f * c, 1e-4f);

  const ControlDrawing playing = plan_playback_controls(l, state(true, true, true, -1, true), kAccent);
  const float mid = l.buttonX[1] + bs / 2;
  // Around the middle centre 136.6, the left bar spans x 132.7 to 135.25 and y 210.2 to 219.8; the
  // right bar mirrors it.
  EXPECT_EQ(playing.items[3].rect, (RectF{mid - 0.13f * c, cy - 0.16f * c, mid - 0.045f * c, cy + 0.16f * c}));
  EXPECT_EQ(playing.items[4].rect, (RectF{mid + 0.045f * c, cy - 0.16f * c, mid + 0.13f * c, cy + 0.16f * c}));
  EXPECT_EQ(playing.items[3].radius, 1.0f);

  // A thin bar still gets one-pixel chevron lines.
  MediaWidgetLayout thin = l;
  thin.barHeight = 10;
  // 0.064 x 10 = 0.64 is under a pixel, so the stroke is held at 1.
  EXPECT_EQ(plan_playback_controls(thin, state(true, true, true, -1), kAccent).items[1].width, 1.0f);
}

TEST(PlaybackControls, ProgressTrackAndFill) {
  const MediaWidgetLayout l = bar_layout(true);
  // 1.71 px, used as both the track's half-height and its corner radius.
  const float t = 0.057f * 30;
  const float start = l.progressStart, end = l.progressEnd;
  struct Case {
    float progress;
    std::size_t parts;
    float fillEnd;
  };
  // At 0.25 the fill ends at 151.6 + 0.25 x 218.4 = 206.2; progress 0 emits no fill, so the count
  // stays at 7.
  for (const Case c : {Case{0.0f, 7, 0}, Case{0.25f, 8, start + 0.25f * (end - start)}, Case{1.0f, 8, end}}) {
    SCOPED_TRACE(c.progress);
    const ControlDrawing d = plan_playback_controls(l, state(true, true, true, c.progress), kAccent);
    ASSERT_EQ(d.count, c.parts);
    // Six button primitives come first, so the track is item 6 and the fill item 7.
    const Primitive& track = d.items[6];
    EXPECT_EQ(track.rect, (RectF{start, 215 - t, end, 215 + t}));
    EXPECT_EQ(track.radius, t);
    expect_color(track.color, rgb8(87, 84, 91));
    if (c.parts == 8) {
      const Primitive& fill = d.items[7];
      EXPECT_NEAR(fill.rect.left, start, 1e-4f);
      EXPECT_NEAR(fill.rect.right, c.fillEnd, 1e-3f);
      // The accent 0x2ACB79 lifted towards white.
      expect_color(fill.color,
                   ColorF{0.35f + 0.65f * 42 / 255, 0.35f + 0.65f * 203 / 255, 0.35f + 0.65f * 121 / 255, 1.0f});
    }
  }
  // Without buttons the track runs 0.4 C in from both ends; an inverted track is not drawn.
  const ControlDrawing alone = plan_playback_controls(bar_layout(false), state(false, false, false, 0), kAccent);
  // Here the track is item 1, straight after the background.
  EXPECT_EQ(alone.items[1].rect.left, 112.0f);
  EXPECT_EQ(alone.items[1].rect.right, 388.0f);
  MediaWidgetLayout inverted = l;
  std::swap(inverted.progressStart, inverted.progressEnd);
  // With swapped ends, neither track nor fill is emitted, leaving only the six button items
  // despite progress 0.5.
  EXPECT_EQ(plan_playback_controls(inverted, state(true, true, true, 0.5f), kAccent).count, 6u);
  // A thin bar keeps a track of at least one pixel each way.
  MediaWidgetLayout thin = l;
  thin.barHeight = 10;
  // 0.057 x 10 = 0.57 is below a pixel, so the half-thickness is held at 1.
  EXPECT_EQ(plan_playback_controls(thin, state(false, false, false, 0), kAccent).items[1].radius, 1.0f);
}

}  // namespace
}  // namespace orvel
