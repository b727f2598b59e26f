// When the widget's controls are offered, the tray menu built from them, and where the
// playback buttons go on the screen.
#include "engine/media_controls.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// Every control flag is set and progress is halfway. `playing` defaults to 1, so the menu offers
// "Pause song"; passing 0 gives "Play song", as the tray test checks.
PlaybackState all_controls(std::uint8_t playing = 1) {
  PlaybackState p;
  p.playing = playing;
  p.canPlayPause = 1;
  p.canPrevious = 1;
  p.canNext = 1;
  p.progress = 0.5f;
  return p;
}

// The cover is turned on with the given shape, VinylDisc by default. The cases below show that
// vinyl disc and square cover need cover art, while cassette shows without it.
WidgetSettings widget_on(WidgetStyle shape = WidgetStyle::VinylDisc) {
  WidgetSettings w;
  w.ShowCover = 1;
  w.CoverShape = static_cast<std::uint32_t>(shape);
  return w;
}

// This is a Spotify track that has cover art, unlike `make_pixelless_track`, which the cases use
// for a track without it.
TrackPtr cover_track() { return make_cover_track(PlayerKind::Spotify, 1, 1, {0x20, 0x40, 0xC0, 0xFF}); }

TEST(MediaControls, ShownOnlyForAnAnimatedWidgetShowingATrackWithSomeControl) {
  const TrackPtr cover = cover_track();
  const TrackPtr bare = make_pixelless_track(PlayerKind::Spotify);
  PlaybackState none = all_controls();
  // Clearing all three flags leaves a state where nothing is offered. `nextOnly` then shows that a
  // single flag is enough.
  none.canPlayPause = none.canPrevious = none.canNext = 0;
  PlaybackState nextOnly = none;
  nextOnly.canNext = 1;

  // Each row differs from the first by one input, and `what` names that input so a failing row can
  // be identified.
  const struct {
    const char* what;
    bool paused;
    WidgetSettings widget;
    bool webAudible;
    const Track* track;
    PlaybackState playback;
    bool shown;
  } cases[] = {
      {"vinyl disc with cover art", false, widget_on(), false, cover.get(), all_controls(), true},
      {"only next offered", false, widget_on(), false, cover.get(), nextOnly, true},
      {"square cover with cover art", false, widget_on(WidgetStyle::SquareCover), false, cover.get(), all_controls(),
       true},
      {"cassette without cover art", false, widget_on(WidgetStyle::Cassette), false, bare.get(), all_controls(), true},
      {"vinyl disc without cover art", false, widget_on(), false, bare.get(), all_controls(), false},
      {"square cover without cover art", false, widget_on(WidgetStyle::SquareCover), false, bare.get(), all_controls(),
       false},
      {"no track", false, widget_on(), false, nullptr, all_controls(), false},
      {"no control offered", false, widget_on(), false, cover.get(), none, false},
      {"paused", true, widget_on(), false, cover.get(), all_controls(), false},
      {"widget off", false, WidgetSettings{}, false, cover.get(), all_controls(), false},
      {"a browser tab is audible", false, widget_on(), true, cover.get(), all_controls(), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(controls_shown(c.paused, c.widget, c.webAudible, c.track, c.playback), c.shown) << c.what;
}

// The items are flattened in menu order. A null text is a separator and is written "----", a
// checked item gains " [x]", and every item ends in "|".
std::wstring menu_text(const std::vector<TrayMenuItem>& items) {
  std::wstring text;
  for (const TrayMenuItem& item : items) {
    text += item.text ? item.text : L"----";
    if (item.checked) text += L" [x]";
    text += L"|";
  }
  return text;
}

// A flag is set when it is not 0: a button the widget draws as offered can be clicked
// and picked from the menu.
TEST(MediaControls, AnySetFlagIsOfferedWhereTheWidgetDrawsIt) {
  const TrackPtr cover = cover_track();
  // Only `canNext` is set, and its value is 2 rather than 1.
  PlaybackState p;
  p.canNext = 2;
  const WallpaperSettings settings;
  MediaWidgetLayout layout;
  // The layout is made at 1920 x 1080 with this state. It must draw its bar, or the buttons would
  // not exist on screen.
  layout_media_widget(layout, widget_on(), 1920.0f, 1080.0f, p, settings);
  ASSERT_GT(layout.barHeight, 0.0f) << "the widget draws its control bar";

  EXPECT_TRUE(controls_shown(false, widget_on(), false, cover.get(), p));
  // The control index follows `playback_command_of`: 0 previous, 1 play/pause, 2 next. The value 2
  // in `canNext` counts as offered.
  EXPECT_TRUE(control_available(p, 2));
  EXPECT_FALSE(control_available(p, 0));
  EXPECT_FALSE(control_available(p, 1));
  // The only media item is "Next track", because neither of the other two flags is set.
  EXPECT_EQ(menu_text(tray_menu_items(true, p, false)),
            L"Open Orvel Settings|Next track|Pause animation|----|Exit live engine|");
}

TEST(TrayMenu, ItemsFollowTheOfferedControls) {
  EXPECT_EQ(menu_text(tray_menu_items(true, all_controls(1), false)),
            L"Open Orvel Settings|Previous track|Pause song|Next track|Pause animation|----|Exit live engine|");
  EXPECT_EQ(menu_text(tray_menu_items(true, all_controls(0), false)),
            L"Open Orvel Settings|Previous track|Play song|Next track|Pause animation|----|Exit live engine|");

  PlaybackState noTimeline = all_controls();
  noTimeline.progress = -1.0f;
  // With play/pause not offered and progress at -1, the menu drops the play/pause item but keeps
  // previous and next.
  noTimeline.canPlayPause = 0;
  EXPECT_EQ(menu_text(tray_menu_items(true, noTimeline, false)),
            L"Open Orvel Settings|Previous track|Next track|Pause animation|----|Exit live engine|");

  // The first argument false means the controls are not shown, so no media items appear. The last
  // argument true checks "Pause animation".
  EXPECT_EQ(menu_text(tray_menu_items(false, all_controls(), true)),
            L"Open Orvel Settings|Pause animation [x]|----|Exit live engine|")
      << "no media items while the controls are not shown; the user pause is checked";
}

TEST(TrayMenu, CommandIdsAndTheirPlaybackCommands) {
  const auto items = tray_menu_items(true, all_controls(), false);
  // These are the command ids in menu order: settings 1, previous 4, play/pause 5, next 6, pause
  // animation 2, separator 0, exit 3.
  const std::uint32_t expected[] = {1, 4, 5, 6, 2, 0, 3};
  ASSERT_EQ(items.size(), std::size(expected));
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(static_cast<std::uint32_t>(items[i].command), expected[i]);

  // Tray commands map to playback control indices 0 to 2. Exit has no playback command.
  EXPECT_EQ(playback_command_of(TrayCommand::Previous), 0u);
  EXPECT_EQ(playback_command_of(TrayCommand::PlayPause), 1u);
  EXPECT_EQ(playback_command_of(TrayCommand::Next), 2u);
  EXPECT_FALSE(playback_command_of(TrayCommand::Exit));
  // Index 3 lies past the three controls and is never available.
  EXPECT_FALSE(control_available(all_controls(), 3));
}

// The default settings' widget is laid out at the given render size with every control offered.
MediaWidgetLayout default_layout(PixelSize render) {
  const WallpaperSettings settings;
  MediaWidgetLayout layout;
  layout_media_widget(layout, settings.widget, static_cast<float>(render.width), static_cast<float>(render.height),
                      all_controls(), settings);
  return layout;
}

// The default widget on a 1920 x 1080 render: bar top 925.776, height 31.104, buttons
// 0.72 of it wide at x 1453.95, 1476.35 and 1595.65.
TEST(PlaybackButtons, ButtonsCoverTheDrawnButtonsInScreenPixels) {
  const PixelSize render{1920, 1080};
  const MediaWidgetLayout layout = default_layout(render);
  const ScreenRect surface{0, 0, 1920, 1080};
  // Here is the worked rounding. The left edge 1453.95 becomes 1454 and the right edge 1453.95 +
  // 22.39 = 1476.34 becomes 1476. The top 925.776 becomes 926 and the bottom 925.776 + 31.104 =
  // 956.88 becomes 957.
  EXPECT_EQ(playback_button_rect(layout, 0, surface, render), (ScreenRect{1454, 926, 1476, 957}));
  // The left edge 1476.35 becomes 1476 and the right edge 1476.35 + 22.39 = 1498.74 becomes 1499.
  EXPECT_EQ(playback_button_rect(layout, 1, surface, render), (ScreenRect{1476, 926, 1499, 957}));
  EXPECT_EQ(playback_button_rect(layout, 2, surface, render), (ScreenRect{1596, 926, 1618, 957}));

  // The same surface seen from a second monitor to its left.
  const ScreenRect moved{-1920, 0, 0, 1080};
  // The surface's origin shifts x by -1920: 1596 - 1920 = -324 and 1618 - 1920 = -302.
  EXPECT_EQ(playback_button_rect(layout, 2, moved, render), (ScreenRect{-324, 926, -302, 957}));
}

TEST(PlaybackButtons, AnEfficientRenderIsScaledUpToTheSurface) {
  // 3840 x 2160 renders at 1280 x 720: the layout is two thirds of the 1080p one and is
  // scaled by 3, so the buttons land at twice the 1080p positions.
  const PixelSize render = clamp_render_size(3840, 2160, true);
  ASSERT_EQ(render, (PixelSize{1280, 720}));
  const ScreenRect surface{0, 0, 3840, 2160};
  // Traced: the left edge is 1453.95 × 2/3 × 3 = 2907.9, giving 2908. The top is 925.776 × 2 =
  // 1851.55, giving 1852. The bottom is 956.88 × 2 = 1913.76, giving 1914.
  EXPECT_EQ(playback_button_rect(default_layout(render), 0, surface, render), (ScreenRect{2908, 1852, 2953, 1914}));
}

TEST(PlaybackButtons, OnlyButtonsWhollyOnTheMonitorAreShown) {
  const ScreenRect monitor{0, 0, 1920, 1080};
  EXPECT_TRUE(lies_within({1454, 926, 1476, 957}, monitor));
  // A rectangle whose edges equal the monitor's still lies within it.
  EXPECT_TRUE(lies_within({0, 0, 1920, 1080}, monitor));
  EXPECT_FALSE(lies_within({-2, 926, 20, 957}, monitor));
  EXPECT_FALSE(lies_within({1900, 926, 1922, 957}, monitor));
  EXPECT_FALSE(lies_within({1454, 1070, 1476, 1101}, monitor));
  // A rectangle with equal left and right edges has no area and is rejected even though it lies
  // inside.
  EXPECT_FALSE(lies_within({1454, 926, 1454, 957}, monitor)) << "empty";
}

}  // namespace
}  // namespace orvel
