/*
 * Builds the shared cover records and derives a cover's accent colour from its pixels.
 * make_cover_track computes the accent from the pixel buffer before moving that buffer into the
 * track. cover_accent_color samples a grid of pixels and drops transparent, dark and grey ones. It
 * adds each remaining pixel to one of 512 colour bins, weighted by its saturation. The heaviest
 * bin's weighted mean becomes the 0x00RRGGBB result.
 */
#include "music/track.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace orvel {
namespace {

constexpr std::uint32_t kSampleStep = 4;
constexpr std::uint8_t kMinAlpha = 224;     // nearly opaque
constexpr std::uint8_t kMinBrightest = 50;  // not too dark
constexpr std::uint8_t kMinChroma = 30;     // not too grey
constexpr std::size_t kBinCount = 512;      // three bits of each channel

// 64-bit sums: a large image would overflow 32 bits (up to 31 * 255 per sample).
struct Bin {
  std::uint64_t weight = 0;
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
};

}  // namespace

TrackPtr make_pixelless_track(PlayerKind kind) {
  auto track = std::make_shared<Track>();
  track->playerKind = kind;
  return track;
}

TrackPtr make_cover_track(PlayerKind kind, std::uint32_t width, std::uint32_t height,
                          std::vector<std::uint8_t> pixels) {
  auto track = std::make_shared<Track>();
  track->playerKind = kind;
  track->width = width;
  track->height = height;
  // This must run before the move below, which leaves the local vector moved-from.
  track->accent = cover_accent_color(pixels, width, height);
  track->pixels = std::move(pixels);
  return track;
}

std::uint32_t cover_accent_color(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                 std::uint32_t height) noexcept {
  if (width == 0 || height == 0) return 0;
  // Dividing first avoids overflowing width * height * 4. For width 100 and height 50, 20000 bytes
  // give 50 full rows, while 19999 bytes give 49 rows, so the function returns 0.
  if (pixels.size() / 4 / width < height) return 0;

  std::array<Bin, kBinCount> bins{};
  for (std::size_t y = 0; y < height; y += kSampleStep) {
    for (std::size_t x = 0; x < width; x += kSampleStep) {
      const std::uint8_t* p = pixels.data() + (y * width + x) * 4;
      const std::uint32_t b = p[0], g = p[1], r = p[2], a = p[3];
      if (a < kMinAlpha) continue;
      const std::uint32_t brightest = std::max({r, g, b});
      if (brightest < kMinBrightest) continue;
      const std::uint32_t chroma = brightest - std::min({r, g, b});
      if (chroma < kMinChroma) continue;
      // The chroma is at least 30 here, so every kept pixel adds a weight of at least 3; a chroma
      // of 190 gives 23.
      const std::uint32_t w = chroma / 8;  // more saturated pixels weigh more
      // The top three bits of each channel form the index. For example, r 200, g 40, b 10 gives 6
      // * 64 + 1 * 8 + 0 = 392.
      Bin& bin = bins[(r / 32) * 64 + (g / 32) * 8 + b / 32];
      bin.weight += w;
      bin.red += w * r;
      bin.green += w * g;
      bin.blue += w * b;
    }
  }

  // The strict comparison below keeps the lowest index when two bins tie.
  const Bin* best = &bins[0];
  for (const Bin& bin : bins) {
    if (bin.weight > best->weight) best = &bin;
  }
  // An all-zero histogram means no sample qualified.
  if (best->weight == 0) return 0;
  const auto mean = [&](std::uint64_t sum) { return static_cast<std::uint32_t>(sum / best->weight); };
  return (mean(best->red) << 16) | (mean(best->green) << 8) | mean(best->blue);
}

}  // namespace orvel
