/*
 * Checks the cover helpers against worked numbers: the accent colour picked from sampled BGRA
 * pixels and packed as 0xRRGGBB, the target size, the file and frame limits, format sniffing by
 * signature, the 64-bit FNV-1a hash, and the cover cache. Cache tests drive accept_cover_bytes and
 * drop_cover with fake decoders. Those decoders count their calls in a global that is reset before
 * each test. The tests compare track pointers to tell a kept object from a new one. The image and
 * set_pixel helpers build tightly packed four-byte BGRA buffers that the accent tests then edit
 * pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "music/cover_cache.h"
#include "music/cover_format.h"
#include "music/track.h"

namespace orvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields are in memory order, blue at byte 0 through alpha at byte 3, so fills and expected values
// read the same way as the buffer.
struct Bgra {
  std::uint8_t b, g, r, a;
};

// A width x height image of one colour.
Bytes image(std::uint32_t width, std::uint32_t height, Bgra fill) {
  // Widening before multiplying keeps width*height*4 from wrapping in 32 bits; rows have no
  // padding, so the row stride is width*4.
  Bytes pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t at = 0; at < pixels.size(); at += 4) {
    pixels[at] = fill.b;
    pixels[at + 1] = fill.g;
    pixels[at + 2] = fill.r;
    pixels[at + 3] = fill.a;
  }
  return pixels;
}

void set_pixel(Bytes& pixels, std::uint32_t width, std::uint32_t x, std::uint32_t y, Bgra c) {
  // Offset of (x, y) in a packed BGRA buffer: x=4, y=0 in width 8 gives 16. There is no bounds
  // check, so x and y must lie inside the image.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
  pixels[at] = c.b;
  pixels[at + 1] = c.g;
  pixels[at + 2] = c.r;
  pixels[at + 3] = c.a;
}

TEST(CoverAccent, WorkedExamples) {
  constexpr Bgra kClear{0, 0, 0, 0};
  {
    SCOPED_TRACE("one colour: only the top-left pixel is sampled");
    // The packed result puts red in the high byte: b=0x20, g=0x40, r=0xF0 gives 0xF04020.
    EXPECT_EQ(cover_accent_color(image(4, 4, {0x20, 0x40, 0xF0, 0xFF}), 4, 4), 0xF04020u);
  }
  {
    SCOPED_TRACE("equal weights: the lower bin (blue, 6) beats red (384)");
    // A clear background, so only the painted pixels can decide the result.
    Bytes pixels = image(8, 4, kClear);
    set_pixel(pixels, 8, 0, 0, {0, 0, 200, 255});
    // x=4 is the next sampled column on row 0; blue 200 packs to 0x0000C8, the expected winner.
    set_pixel(pixels, 8, 4, 0, {200, 0, 0, 255});
    EXPECT_EQ(cover_accent_color(pixels, 8, 4), 0x0000C8u);
  }
  {
    SCOPED_TRACE("one bin: weighted mean (25*200 + 27*220) / 52 = 210");
    Bytes pixels = image(8, 4, kClear);
    set_pixel(pixels, 8, 0, 0, {0, 0, 200, 255});
    set_pixel(pixels, 8, 4, 0, {0, 0, 220, 255});
    // Both reds land in one bin, so their mean 210 (0xD2) is returned rather than either pixel's
    // value.
    EXPECT_EQ(cover_accent_color(pixels, 8, 4), 0xD20000u);
  }
  {
    SCOPED_TRACE("only every fourth pixel of every fourth row counts");
    Bytes pixels = image(9, 9, kClear);
    for (std::uint32_t y = 0; y < 9; ++y) {
      for (std::uint32_t x = 0; x < 9; ++x) set_pixel(pixels, 9, x, y, {0, 200, 0, 255});
    }
    // Overwrites the sampled grid (x and y in 0, 4, 8) with red 200; the green left elsewhere is
    // never read, so the result is 0xC80000.
    for (std::uint32_t y = 0; y < 9; y += 4) {
      for (std::uint32_t x = 0; x < 9; x += 4) set_pixel(pixels, 9, x, y, {0, 0, 200, 255});
    }
    EXPECT_EQ(cover_accent_color(pixels, 9, 9), 0xC80000u);
  }
}

TEST(CoverAccent, NoColourQualifies) {
  struct Case {
    const char* name;
    Bgra colour;
  };
  const Case cases[] = {
      {"grey: chroma 29", {100, 100, 129, 255}},
      {"dark: brightest 49", {0, 0, 49, 255}},
      {"translucent: alpha 223", {0, 0, 200, 223}},
      {"black", {0, 0, 0, 255}},
  };
  // Each case sits just under one threshold, and a zero result means no colour qualified.
  for (const Case& c : cases) EXPECT_EQ(cover_accent_color(image(8, 8, c.colour), 8, 8), 0u) << c.name;
  // Just past each threshold the colour counts.
  EXPECT_NE(cover_accent_color(image(8, 8, {100, 100, 130, 255}), 8, 8), 0u);
  // Alpha 224 and brightest channel 50 both pass, marking the lower edge of the alpha and
  // brightness rules together.
  EXPECT_NE(cover_accent_color(image(8, 8, {0, 0, 50, 224}), 8, 8), 0u);
}

TEST(CoverAccent, RefusesMissingSizesAndShortSpans) {
  const Bytes pixels = image(4, 4, {0, 0, 255, 255});
  // A zero width or height, a span one byte short of width*height*4, or a height claiming one more
  // row than the buffer holds each give 0 instead of reading past the data.
  EXPECT_EQ(cover_accent_color(pixels, 0, 4), 0u);
  EXPECT_EQ(cover_accent_color(pixels, 4, 0), 0u);
  EXPECT_EQ(cover_accent_color(std::span(pixels).first(pixels.size() - 1), 4, 4), 0u);
  EXPECT_EQ(cover_accent_color(pixels, 4, 5), 0u);
  // An empty span with both sides at 0xFFFFFFFF must still be refused, even though the size
  // product overflows 32 bits.
  EXPECT_EQ(cover_accent_color(std::span(pixels).first(0), 0xFFFFFFFFu, 0xFFFFFFFFu), 0u);
  // The same buffer at its true size gives pure red, so the refusals above come from the sizes
  // alone.
  EXPECT_EQ(cover_accent_color(pixels, 4, 4), 0xFF0000u);
}

TEST(CoverAccent, LargeCoversDoNotOverflowTheSums) {
  // 768 x 768 samples of weight 31 and red 255 sum to more than 2^32.
  constexpr std::uint32_t kSide = 3072;
  // 589824 samples times weight 31 times 255 is 4662558720, past 2^32 = 4294967296, yet the result
  // must still be exact red.
  EXPECT_EQ(cover_accent_color(image(kSide, kSide, {0, 0, 255, 255}), kSide, kSide), 0xFF0000u);
}

TEST(CoverFormatRules, TargetSizesOfTheDocumentedExamples) {
  struct Case {
    CoverSize frame;
    CoverSize expected;
  };
  // The long side goes to 512 and the short side scales in proportion. A fractional side such as
  // 512*333/777 = 219.4 becomes 219. Frames no larger than 512 stay as they are, and 4096x1 keeps
  // its short side at 1 instead of 0.125.
  const Case cases[] = {
      {{1000, 500}, {512, 256}},  {{640, 480}, {512, 384}}, {{1000, 999}, {512, 511}}, {{777, 333}, {512, 219}},
      {{300, 300}, {300, 300}},   {{4096, 1}, {512, 1}},    {{1, 4096}, {1, 512}},     {{512, 512}, {512, 512}},
      {{4096, 4096}, {512, 512}}, {{1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cover_target_size(c.frame.width, c.frame.height), c.expected) << c.frame.width << " x " << c.frame.height;
  }
}

TEST(CoverFormatRules, FileAndFrameLimits) {
  // File limits are inclusive, so 8 through 4194304 bytes pass. A frame needs each side within
  // 1..4096.
  EXPECT_FALSE(cover_file_size_ok(7));
  EXPECT_TRUE(cover_file_size_ok(8));
  EXPECT_TRUE(cover_file_size_ok(4194304));
  EXPECT_FALSE(cover_file_size_ok(4194305));
  EXPECT_TRUE(cover_frame_size_ok(1, 4096));
  EXPECT_TRUE(cover_frame_size_ok(4096, 1));
  EXPECT_FALSE(cover_frame_size_ok(0, 10));
  EXPECT_FALSE(cover_frame_size_ok(4097, 10));
  EXPECT_FALSE(cover_frame_size_ok(10, 4097));
}

TEST(CoverFormatRules, SignaturesPickTheFormat) {
  struct Case {
    const char* name;
    Bytes bytes;
    CoverFormat expected;
  };
  // JPEG matches on its first three bytes alone, while PNG needs all eight signature bytes. Any
  // other format, including GIF and BMP, is Unknown, as is an empty or shorter input.
  const Case cases[] = {
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'}, CoverFormat::Jpeg},
      {"bare jpeg signature", {0xFF, 0xD8, 0xFF}, CoverFormat::Jpeg},
      {"png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, CoverFormat::Png},
      {"png cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, CoverFormat::Unknown},
      {"png with a wrong byte", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0B}, CoverFormat::Unknown},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, CoverFormat::Unknown},
      {"bmp", {'B', 'M', 0x46, 0, 0, 0, 0, 0}, CoverFormat::Unknown},
      {"jpeg cut short", {0xFF, 0xD8}, CoverFormat::Unknown},
      {"empty", {}, CoverFormat::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(sniff_cover_format(c.bytes), c.expected) << c.name;
}

TEST(CoverFormatRules, Fnv1a64KnownValues) {
  const auto hash = [](std::string_view s) {
    // Views the characters as bytes, so the hash sees exactly the string's bytes with no
    // terminator.
    return fnv1a_64(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
  };
  // Empty input returns the FNV-1a 64-bit offset basis unchanged.
  EXPECT_EQ(hash(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(hash("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(hash("foobar"), 0x85944171f73967e8ull);
}

// A stand-in for the image decoder: a 2 x 2 cover coloured by the file's last byte,
// or nothing when that byte is 0xEE; counts its calls.
int gDecodeCalls = 0;
// Reads bytes.back(), so it needs a non-empty span. Red equals the last byte, making the accent
// last<<16; for example, 200 gives 0xC80000.
std::optional<DecodedCover> fake_decode(std::span<const std::uint8_t> bytes, CoverFormat) {
  ++gDecodeCalls;
  if (bytes.back() == 0xEE) return std::nullopt;
  return DecodedCover{2, 2, image(2, 2, {0, 0, bytes.back(), 255})};
}
std::optional<DecodedCover> fake_decode_wrong_length(std::span<const std::uint8_t>, CoverFormat) {
  // Fifteen bytes where a 2x2 BGRA image needs 16, a shape the cache must reject.
  return DecodedCover{2, 2, Bytes(15, 0xFF)};
}
std::optional<DecodedCover> fake_decode_too_large(std::span<const std::uint8_t>, CoverFormat) {
  // Width 513 is one over the 512 target side, a frame the cache must not accept.
  return DecodedCover{513, 1, image(513, 1, {0, 0, 255, 255})};
}

// Eleven bytes: the eight-byte PNG signature, two zeros, then the byte fake_decode turns into red.
// That is long enough to pass the eight-byte minimum.
Bytes png_file(std::uint8_t last) { return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, last}; }

class CoverCacheTest : public ::testing::Test {
 protected:
  // The decode counter is a global, so each test starts it from zero.
  void SetUp() override { gDecodeCalls = 0; }
  CoverCache cache;
};

TEST_F(CoverCacheTest, SameBytesKeepTheObjectAndOneChangedByteMakesANewOne) {
  accept_cover_bytes(cache, png_file(200), PlayerKind::Spotify, &fake_decode);
  const TrackPtr first = cache.track;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->playerKind, PlayerKind::Spotify);
  EXPECT_EQ(first->width, 2u);
  EXPECT_EQ(first->height, 2u);
  EXPECT_EQ(first->accent, 0xC80000u);

  // Identical bytes hash the same, so the cache keeps the track object and does not call the
  // decoder again.
  accept_cover_bytes(cache, png_file(200), PlayerKind::Spotify, &fake_decode);
  EXPECT_EQ(cache.track, first);
  EXPECT_EQ(gDecodeCalls, 1);

  accept_cover_bytes(cache, png_file(201), PlayerKind::Spotify, &fake_decode);
  EXPECT_NE(cache.track, first);
  EXPECT_EQ(cache.track->accent, 0xC90000u);
  EXPECT_EQ(gDecodeCalls, 2);
  EXPECT_EQ(first->accent, 0xC80000u);  // a holder of the old cover still sees it whole
}

TEST_F(CoverCacheTest, AClearedCacheDecodesIdenticalBytesAgain) {
  accept_cover_bytes(cache, png_file(200), PlayerKind::AppleMusic, &fake_decode);
  const TrackPtr first = cache.track;
  cache.track.reset();  // the poll clears the cache when the app id changes
  // The hash is unchanged, but with no track the bytes are decoded again.
  accept_cover_bytes(cache, png_file(200), PlayerKind::AppleMusic, &fake_decode);
  EXPECT_EQ(gDecodeCalls, 2);
  EXPECT_NE(cache.track, first);
}

TEST_F(CoverCacheTest, UnusableFilesDropTheCoverWithoutDecoding) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes tooLarge = png_file(1);
  // One byte past the inclusive limit.
  tooLarge.resize(kMaxCoverFileBytes + 1);
  Bytes gif = png_file(1);
  // Replacing the first byte breaks the PNG signature.
  gif[0] = 'G';
  const Case cases[] = {
      {"seven bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0}},
      {"one byte over the limit", tooLarge},
      {"unknown signature", gif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first loads a good cover so that dropping it is visible. It then resets the count
    // so only the bad file's decodes are counted.
    accept_cover_bytes(cache, png_file(200), PlayerKind::Spotify, &fake_decode);
    ASSERT_TRUE(cache.track && cache.track->has_pixels());
    gDecodeCalls = 0;
    accept_cover_bytes(cache, c.bytes, PlayerKind::Spotify, &fake_decode);
    EXPECT_FALSE(cache.track);
    EXPECT_EQ(gDecodeCalls, 0);
  }
}

TEST_F(CoverCacheTest, AcceptsAFileOfExactlyTheLimit) {
  Bytes largest = png_file(0);
  // Padding with 77 makes the last byte 77, so fake_decode still returns a red cover.
  largest.resize(kMaxCoverFileBytes, 77);
  accept_cover_bytes(cache, largest, PlayerKind::Spotify, &fake_decode);
  ASSERT_TRUE(cache.track);
  EXPECT_TRUE(cache.track->has_pixels());
}

TEST_F(CoverCacheTest, FailedOrMisshapenDecodesDropTheCoverAndKeepTheHash) {
  accept_cover_bytes(cache, png_file(200), PlayerKind::Spotify, &fake_decode);
  // The hash of the good file, which the failing decodes below must leave untouched.
  const std::uint64_t hash = cache.thumbnailHash;
  for (const CoverDecoder decoder : {&fake_decode, &fake_decode_wrong_length, &fake_decode_too_large}) {
    // The track was dropped in the previous round, so reloading the good file decodes it again.
    accept_cover_bytes(cache, png_file(200), PlayerKind::Spotify, &fake_decode);
    ASSERT_TRUE(cache.track);
    // 0xEE makes fake_decode fail; the other two decoders ignore the bytes and return a 15-byte
    // buffer or a 513-wide frame.
    accept_cover_bytes(cache, png_file(0xEE), PlayerKind::Spotify, decoder);
    EXPECT_FALSE(cache.track);
    EXPECT_EQ(cache.thumbnailHash, hash);
  }
}

TEST_F(CoverCacheTest, DroppingKeepsAPixellessTrackAsTheSameObject) {
  accept_cover_bytes(cache, png_file(200), PlayerKind::YouTubeMusic, &fake_decode);
  // With a cover holding pixels, dropping clears the track.
  drop_cover(cache);
  EXPECT_FALSE(cache.track);

  cache.track = make_pixelless_track(PlayerKind::YouTubeMusic);  // what the poll then shows
  const TrackPtr pixelless = cache.track;
  // A track without pixels survives drop_cover as the same object.
  drop_cover(cache);
  EXPECT_EQ(cache.track, pixelless);
  // Three bytes are below the minimum, which cleared a cover with pixels above, yet here the
  // pixelless track stays.
  accept_cover_bytes(cache, Bytes{1, 2, 3}, PlayerKind::YouTubeMusic, &fake_decode);
  EXPECT_EQ(cache.track, pixelless);
  EXPECT_EQ(pixelless->width, 0u);
  EXPECT_EQ(pixelless->accent, 0u);
  EXPECT_FALSE(pixelless->has_pixels());
}

}  // namespace
}  // namespace orvel
