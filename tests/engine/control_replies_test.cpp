#include "engine/control_replies.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(ControlReplies, BackgroundStatusWord) {
  // Still background set, live layer attached, Run value written, animating.
  EXPECT_EQ(encode_background_status(2, true, true, false), 259u);
  // Last pass failed, detached, Run value write failed, paused.
  EXPECT_EQ(encode_background_status(4, false, false, true), 1541u);
  // No pass requested yet: status 0 reads as 1.
  EXPECT_EQ(encode_background_status(0, false, true, false), 1u);
}

TEST(ControlReplies, StatsAndDisplayPixels) {
  EXPECT_EQ(encode_stats(60, 144), 3932304u);
  EXPECT_EQ(encode_stats(0, 144), 144u);  // a still scene
  EXPECT_EQ(encode_display_pixels(2560, 1440), 94374400u);
  EXPECT_EQ(encode_display_pixels(1920, 1080), (1080u << 16) | 1920u);
  // Only the low 16 bits of the width fit beside the height.
  EXPECT_EQ(encode_display_pixels(65536 + 7, 2), (2u << 16) | 7u);
}

TEST(ControlReplies, SessionPaletteCountsFromOne) {
  EXPECT_EQ(encode_session_palette(0), 1u);
  EXPECT_EQ(encode_session_palette(4), 5u);
}

TEST(ControlReplies, MusicStatusPrefersAudibleWebAudio) {
  EXPECT_EQ(encode_music_status(true, 3, 65540), 196615u);  // browser source 3
  EXPECT_EQ(encode_music_status(false, 3, 65540), 65540u);  // Spotify captured in isolation
  EXPECT_EQ(encode_music_status(false, 0, 1), 1u);          // a stopped worker
}

TEST(ControlReplies, WebAudioIsAudibleFor550Milliseconds) {
  EXPECT_TRUE(web_audio_audible(10000, 10000));
  EXPECT_TRUE(web_audio_audible(10000, 10549));
  EXPECT_FALSE(web_audio_audible(10000, 10550));
  EXPECT_FALSE(web_audio_audible(0, 100));  // no loud levels yet
}

}  // namespace
}  // namespace orvel
