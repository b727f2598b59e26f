/*
 * Checks the preview's demo content: the closed-form demo spectrum, how advance_preview_frame
 * turns elapsed time into band levels, a demo clock and a turning angle, the demo song state the
 * widget shows, and the generated cover tracks. Each test builds its own PreviewDemo, because the
 * demo keeps state from one call to the next: its clock, its animation flag, its smoothed levels
 * and its song choice. Times are passed as kBase plus a count of kMs, so now minus kBase is the
 * elapsed time. demo_spectrum takes that time in seconds, as a first frame at 2000 ms showing
 * demo_spectrum(2.0f) bears out.
 */
#include "studio/preview_geometry_demo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

constexpr std::int64_t kBase = 5'000'000'000;  // the studio's time base
// One millisecond in the time base's units, so kBase + 2000 * kMs lies 2 s after the base.
constexpr std::int64_t kMs = 1'000'000;

// The default response passes levels through, up to float rounding.
void expect_levels_near(const BandLevels& actual, const BandLevels& expected) {
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << i;
}

// Turns on the cover widget in the given shape on an otherwise default draft; the disc angle, the
// playback state and the preview track all depend on it.
WallpaperSettings with_widget(WidgetStyle shape) {
  WallpaperSettings draft;
  draft.widget.ShowCover = 1;
  draft.widget.CoverShape = static_cast<std::uint32_t>(shape);
  return draft;
}

// Worked out from the formulas: x = sin(k t - 0.79 i) / 2 + 1/2 (k 8.4 for the bass bands
// 0-7, else 5.2), y = sin(0.54 i + 3.2 t) / 2 + 1/2, level (0.23 y + 0.53 x^2 + 0.2)(1 - 0.012 i).
struct BandValue {
  std::size_t band;
  float level;
};
// t = 0: band 0 is (0.23 / 2 + 0.53 / 4 + 0.2) = 0.4475.
constexpr BandValue kAtZero[] = {{0, 0.447500f}, {7, 0.569940f}, {8, 0.299826f}, {21, 0.465868f}, {31, 0.348686f}};
// t = 0.84, the moment shown without animation.
constexpr BandValue kStill[] = {{0, 0.747486f},  {1, 0.427864f},  {7, 0.792891f}, {8, 0.354302f},
                                {21, 0.498454f}, {22, 0.340316f}, {31, 0.237467f}};

// Checks only the listed bands, at 1e-5, which is looser than expect_levels_near because the
// expected values are rounded to six decimals.
template <std::size_t N>
void expect_bands(const BandLevels& levels, const BandValue (&expected)[N]) {
  for (const BandValue& b : expected) EXPECT_NEAR(levels[b.band], b.level, 1e-5f) << "band " << b.band;
}

TEST(DemoSpectrum, TwoTravellingWavesWithFasterBass) {
  expect_bands(demo_spectrum(0.0f), kAtZero);
  expect_bands(demo_spectrum(0.84f), kStill);
}

TEST(DemoSpectrum, StaysWithinTheLevelRangeAndMoves) {
  // The sampled times include large ones, where the sine arguments are big, so the 0..1 range is
  // checked well past the first period.
  for (const float t : {0.0f, 0.84f, 3.3f, 47.0f}) {
    for (const float level : demo_spectrum(t)) {
      EXPECT_GE(level, 0.0f);
      EXPECT_LE(level, 1.0f);
    }
  }
  // Two times 0.1 s apart must give different spectra, so the waves really move with t.
  EXPECT_NE(demo_spectrum(1.0f), demo_spectrum(1.1f));
}

TEST(PreviewFrame, WithoutAnimationEveryPaintShowsTheSameMoment) {
  PreviewDemo demo;
  const WallpaperSettings draft = with_widget(WidgetStyle::VinylDisc);
  // Without set_demo_animation the frame ignores the elapsed time: 100 ms and 7000 ms give the
  // same levels, those of t = 0.84.
  const PreviewFrame first = advance_preview_frame(demo, kBase + 100 * kMs, kBase, draft);
  const PreviewFrame later = advance_preview_frame(demo, kBase + 7000 * kMs, kBase, draft);
  EXPECT_EQ(first.levels, later.levels);
  expect_bands(first.levels, kStill);  // the default response passes the levels through
  EXPECT_EQ(first.discAngle, 0.0f);
  // The starting value 34 is the one that demo_playback_state later turns into a progress of 34 /
  // 90.
  EXPECT_EQ(demo.demoClock, 34.0f) << "the song stands still";
}

TEST(PreviewFrame, AnimationJumpsToTheFirstTargetsThenEases) {
  PreviewDemo demo;
  set_demo_animation(demo, true);
  const WallpaperSettings draft;
  // The first animated frame has no earlier levels to ease from, so it shows the targets at 2.0 s
  // directly.
  const PreviewFrame first = advance_preview_frame(demo, kBase + 2000 * kMs, kBase, draft);
  expect_levels_near(first.levels, demo_spectrum(2.0f));

  // The second frame's targets are those at 2.016 s; being smoothed, the levels move toward them
  // but do not reach them.
  const BandLevels target = demo_spectrum(2.016f);
  const PreviewFrame second = advance_preview_frame(demo, kBase + 2016 * kMs, kBase, draft);
  int eased = 0;
  for (std::size_t i = 0; i < target.size(); ++i) {
    // Bands whose target did not change between the two times cannot show easing, so they are
    // skipped; eased counts the rest so that the test fails if none moved.
    if (first.levels[i] == target[i]) continue;
    EXPECT_LT(std::abs(second.levels[i] - target[i]), std::abs(first.levels[i] - target[i])) << i;
    EXPECT_NE(second.levels[i], target[i]) << i;
    ++eased;
  }
  EXPECT_GT(eased, 0);
  // The first animated frame leaves the clock at 34, and only the 16 ms between the two frames is
  // added, giving 34.016.
  EXPECT_NEAR(demo.demoClock, 34.016f, 1e-4f);

  set_demo_animation(demo, true);  // ticking the box again restarts the smoothing
  // At 3.0 s the frame shows demo_spectrum(3.0) exactly, as a first frame would, and not a blend
  // with the 2.016 s levels.
  expect_levels_near(advance_preview_frame(demo, kBase + 3000 * kMs, kBase, draft).levels, demo_spectrum(3.0f));
}

// Levels of a first animated frame, then one frame after gap while every target is 0.
BandLevels released_after(std::int64_t gap) {
  // The first frame at 1 s jumps to its targets; the second, with Sensitivity 0, releases those
  // levels toward 0 over a step of gap, so the result shows how long a step the demo counted.
  PreviewDemo demo;
  set_demo_animation(demo, true);
  (void)advance_preview_frame(demo, kBase + 1000 * kMs, kBase, WallpaperSettings{});
  WallpaperSettings silent;
  silent.response.Sensitivity = 0;
  return advance_preview_frame(demo, kBase + 1000 * kMs + gap, kBase, silent).levels;
}

TEST(PreviewFrame, FrameTimeIsClampedToATenthOfASecond) {
  // Gaps of 5 s and 200 ms release exactly as much as 100 ms does, so a long pause between paints
  // counts as one tenth of a second; 50 ms lies under that limit and gives different levels.
  EXPECT_EQ(released_after(5000 * kMs), released_after(100 * kMs));
  EXPECT_EQ(released_after(200 * kMs), released_after(100 * kMs));
  EXPECT_NE(released_after(50 * kMs), released_after(100 * kMs));
}

TEST(PreviewFrame, SensitivityZeroSilencesAndSmallLevelsSnapToZero) {
  PreviewDemo demo;
  WallpaperSettings silent;
  silent.response.Sensitivity = 0;
  // Without animation and with Sensitivity 0, the very first frame is already all zeros.
  EXPECT_EQ(advance_preview_frame(demo, kBase, kBase, silent).levels, BandLevels{});

  set_demo_animation(demo, true);
  (void)advance_preview_frame(demo, kBase + 1000 * kMs, kBase, WallpaperSettings{});
  BandLevels levels{};
  // Sixty frames of 100 ms, each the largest step counted, release the levels for 6 s in all.
  for (int frame = 1; frame <= 60; ++frame) {
    levels = advance_preview_frame(demo, kBase + (1000 + 100 * frame) * kMs, kBase, silent).levels;
  }
  EXPECT_EQ(levels, BandLevels{}) << "exactly zero, not a tail of tiny values";
}

TEST(PreviewFrame, TheDemoSongWrapsAfterNinetySeconds) {
  PreviewDemo demo;
  // Starts 0.05 s before the 90 s end. The first animated frame adds nothing and the second adds
  // 0.1 s: 89.95 + 0.1 = 90.05, which wraps to 0.05.
  demo.demoClock = 89.95f;
  set_demo_animation(demo, true);
  const WallpaperSettings draft = with_widget(WidgetStyle::VinylDisc);
  (void)advance_preview_frame(demo, kBase + 1000 * kMs, kBase, draft);
  (void)advance_preview_frame(demo, kBase + 1100 * kMs, kBase, draft);
  EXPECT_NEAR(demo.demoClock, 0.05f, 1e-4f);
  // Progress is the clock over the song's 90 s length, here 0.05 / 90.
  EXPECT_NEAR(demo_playback_state(demo, draft).progress, 0.05f / 90.0f, 1e-6f);
}

TEST(PreviewFrame, DiscAndCassetteTurnOnceEveryTwentyFourSeconds) {
  struct Case {
    WidgetStyle shape;
    bool animate;
    std::int64_t ms;
    float angle;
  };
  // The angle follows the time since kBase at 360 degrees per 24 s: 6 s is a quarter turn, 90; 30
  // s wraps to 6 s, 90 again; 18 s is 270. The square cover and a preview without animation stay
  // at 0.
  for (const Case& c :
       {Case{WidgetStyle::VinylDisc, true, 6000, 90.0f}, Case{WidgetStyle::VinylDisc, true, 30000, 90.0f},
        Case{WidgetStyle::Cassette, true, 18000, 270.0f}, Case{WidgetStyle::SquareCover, true, 6000, 0.0f},
        Case{WidgetStyle::VinylDisc, false, 6000, 0.0f}}) {
    PreviewDemo demo;
    set_demo_animation(demo, c.animate);
    EXPECT_NEAR(advance_preview_frame(demo, kBase + c.ms * kMs, kBase, with_widget(c.shape)).discAngle, c.angle, 1e-3f)
        << c.ms;
  }
}

TEST(DemoPlayback, ShowsTheDemoSongOnlyWithTheWidget) {
  PreviewDemo demo;
  const PlaybackState hidden = demo_playback_state(demo, WallpaperSettings{});
  // The sum checks that every button flag and playing are 0 at once; without the widget the
  // progress is also below 0 and there is no title.
  EXPECT_EQ(hidden.canPlayPause + hidden.canPrevious + hidden.canNext + hidden.playing, 0);
  EXPECT_LT(hidden.progress, 0.0f);
  EXPECT_FALSE(hidden.title);

  WallpaperSettings draft = with_widget(WidgetStyle::SquareCover);
  PlaybackState shown = demo_playback_state(demo, draft);
  // With the widget all three buttons are enabled, but nothing plays until animation is on.
  EXPECT_EQ(shown.canPlayPause + shown.canPrevious + shown.canNext, 3);
  EXPECT_EQ(shown.playing, 0);
  EXPECT_NEAR(shown.progress, 34.0f / 90.0f, 1e-6f);
  EXPECT_FALSE(shown.title) << "the title only with CoverShowTitle";

  draft.widget.CoverShowTitle = 1;
  set_demo_animation(demo, true);
  press_demo_song(demo, false);  // previous, from the first song
  shown = demo_playback_state(demo, draft);
  EXPECT_EQ(shown.playing, 1);
  ASSERT_TRUE(shown.title);
  EXPECT_EQ(*shown.title, L"After Hours");
  EXPECT_EQ(shown.progress, 0.0f) << "the song starts again";

  // Next steps through the titles in order: After Hours, then Midnight Drive, then Last Light.
  press_demo_song(demo, true);
  EXPECT_EQ(*demo_playback_state(demo, draft).title, L"Midnight Drive");
  press_demo_song(demo, true);
  EXPECT_EQ(*demo_playback_state(demo, draft).title, L"Last Light");
  EXPECT_EQ(demo_title(1), demo_title(1)) << "made once and shared";
}

TEST(DemoTrack, AnOpaqueCoverWithABrightDiscAndAnAccent) {
  // make_demo_track builds a cover for the given player: 192 by 192 pixels of 4 bytes in blue,
  // green, red, alpha order, with every alpha byte 255.
  const TrackPtr track = make_demo_track(PlayerKind::AppleMusic);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->playerKind, PlayerKind::AppleMusic);
  ASSERT_EQ(track->width, kDemoCoverSide);
  ASSERT_EQ(track->height, kDemoCoverSide);
  ASSERT_EQ(track->pixels.size(), 192u * 192u * 4u);
  // i starts at 3 and steps by 4, so it visits only the alpha byte of each pixel.
  for (std::size_t i = 3; i < track->pixels.size(); i += 4) ASSERT_EQ(track->pixels[i], 255) << i;
  EXPECT_NE(track->accent, 0u);

  // Worked out from the formulas with u = column / 192, v = row / 192: q = base +
  // 0.17 sin(23 v + 6 u^2) within 0..1, base 0.88 inside the disc (u - 0.62)^2 + (v - 0.36)^2
  // < 0.046 and 0.42 u + 0.2 outside; blue 67 + 45 q, green 32 + 140 q, red 37 + 218 q,
  // each cut to a whole number.
  struct Pixel {
    std::size_t column, row;
    std::uint8_t blue, green, red;
  };
  for (const Pixel& p : {
           // Worked for this pixel: q 0.7251 gives blue 67 + 32.6 = 99, green 32 + 101.5 = 133 and
           // red 37 + 158.1 = 195, each cut to a whole number.
           Pixel{119, 69, 99, 133, 195},   // inside the disc, q 0.7251
           Pixel{119, 40, 112, 172, 255},  // inside the disc, q 1.0035 held at 1
           Pixel{10, 69, 83, 84, 119},     // q 0.3765
           Pixel{60, 150, 79, 71, 98},     // q 0.2818
           Pixel{191, 191, 90, 106, 152},  // q 0.5299
       }) {
    // A row holds 192 pixels of 4 bytes, so (row * 192 + column) * 4 is the pixel's first byte,
    // blue; for column 119, row 69 that is byte 53468.
    const std::uint8_t* bgra = &track->pixels[(p.row * 192 + p.column) * 4];
    EXPECT_EQ(bgra[0], p.blue) << p.column << ", " << p.row;
    EXPECT_EQ(bgra[1], p.green) << p.column << ", " << p.row;
    EXPECT_EQ(bgra[2], p.red) << p.column << ", " << p.row;
  }
}

TEST(DemoTrack, ThePreviewSharesOneCoverPerReportedPlayer) {
  const WallpaperSettings draft = with_widget(WidgetStyle::VinylDisc);
  // Without the widget no track is built at all.
  EXPECT_FALSE(preview_track(WallpaperSettings{}, 1)) << "no widget, no cover";
  struct Case {
    std::int32_t reported;
    PlayerKind kind;
  };
  // Reported values 1, 2 and 3 pick the three players; 0 and 7, outside that range, fall back to
  // Spotify.
  for (const Case& c :
       {Case{1, PlayerKind::Spotify}, Case{2, PlayerKind::AppleMusic}, Case{3, PlayerKind::YouTubeMusic},
        Case{0, PlayerKind::Spotify}, Case{7, PlayerKind::Spotify}}) {
    const TrackPtr track = preview_track(draft, c.reported);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->playerKind, c.kind) << c.reported;
    EXPECT_EQ(track, preview_track(draft, c.reported)) << "the same object, so the renderer keeps its bitmap";
  }
}

}  // namespace
}  // namespace orvel
