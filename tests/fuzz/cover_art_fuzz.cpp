// Thumbnail bytes come from another program. Whatever they are, the cover rules must
// keep the record's promises: a cover has 1..512 pixels a side and exactly
// width * height * 4 bytes, identical bytes keep the object, and the accent colour
// is one its own pixels allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "music/cover_cache.h"
#include "music/cover_format.h"
#include "music/track.h"

namespace {

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return v;
}

// Stands in for the image decoder: a small image of the file's own bytes, sized by them.
std::optional<orvel::DecodedCover> decode_from_bytes(std::span<const std::uint8_t> bytes, orvel::CoverFormat) {
  if (bytes[bytes.size() - 1] == 0) return std::nullopt;
  orvel::DecodedCover cover;
  cover.width = 1 + bytes[bytes.size() - 1] % 40;
  cover.height = 1 + bytes[bytes.size() / 2] % 40;
  cover.pixels.resize(static_cast<std::size_t>(cover.width) * cover.height * 4);
  for (std::size_t i = 0; i < cover.pixels.size(); ++i) cover.pixels[i] = bytes[i % bytes.size()];
  return cover;
}

struct Bgra {
  std::uint32_t b, g, r, a;
};

// Opaque, bright and saturated enough to colour the accent.
bool qualifies(const Bgra& p) {
  const std::uint32_t brightest = std::max({p.r, p.g, p.b});
  return p.a >= 224 && brightest >= 50 && brightest - std::min({p.r, p.g, p.b}) >= 30;
}

// The colour box of a pixel: the top three bits of each channel.
std::uint32_t box_of(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (r / 32) * 64 + (g / 32) * 8 + b / 32;
}

// What follows from the rule without recomputing it: the accent is 0 exactly when no
// sampled pixel (every fourth of every fourth row) qualifies; otherwise it is the mean
// of one box's pixels, so it lies in the box of a qualifying sampled pixel.
void check_accent(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                  std::uint32_t accent) {
  if (accent > 0xFFFFFF) std::abort();
  const std::uint32_t accentBox = box_of(accent >> 16, (accent >> 8) & 0xFF, accent & 0xFF);
  bool anyQualifies = false;
  bool boxFound = false;
  if (width != 0 && height != 0 && pixels.size() / 4 / width >= height) {
    for (std::size_t y = 0; y < height; y += 4) {
      for (std::size_t x = 0; x < width; x += 4) {
        const std::uint8_t* p = pixels.data() + (y * width + x) * 4;
        const Bgra pixel{p[0], p[1], p[2], p[3]};
        if (!qualifies(pixel)) continue;
        anyQualifies = true;
        if (box_of(pixel.r, pixel.g, pixel.b) == accentBox) boxFound = true;
      }
    }
  }
  if (anyQualifies != (accent != 0)) std::abort();
  if (accent != 0 && !boxFound) std::abort();
}

// An image of one colour has that colour as its accent when it qualifies, else none.
void check_one_colour(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 6) return;
  const Bgra colour{bytes[0], bytes[1], bytes[2], bytes[3]};
  const std::uint32_t width = 1 + bytes[4] % 13;
  const std::uint32_t height = 1 + bytes[5] % 13;
  std::vector<std::uint8_t> image;
  for (std::uint32_t i = 0; i < width * height; ++i) image.insert(image.end(), bytes.begin(), bytes.begin() + 4);
  const std::uint32_t expected = qualifies(colour) ? (colour.r << 16) | (colour.g << 8) | colour.b : 0;
  if (orvel::cover_accent_color(image, width, height) != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  orvel::CoverCache cache;
  orvel::accept_cover_bytes(cache, bytes, orvel::PlayerKind::Spotify, &decode_from_bytes);
  if (cache.track) {
    const orvel::Track& t = *cache.track;
    if (t.width < 1 || t.height < 1 || t.width > orvel::kMaxCoverSide || t.height > orvel::kMaxCoverSide) std::abort();
    if (t.pixels.size() != static_cast<std::size_t>(t.width) * t.height * 4) std::abort();
    check_accent(t.pixels, t.width, t.height, t.accent);
    const orvel::TrackPtr first = cache.track;
    orvel::accept_cover_bytes(cache, bytes, orvel::PlayerKind::Spotify, &decode_from_bytes);
    if (cache.track != first) std::abort();
  }

  // The bytes as an image of any claimed size.
  const std::uint32_t width = read_u32(bytes, 0) % 4097;
  const std::uint32_t height = read_u32(bytes, 4);
  check_accent(bytes, width, height, orvel::cover_accent_color(bytes, width, height));
  check_one_colour(bytes);

  // Never enlarged, long side at most 512, no side below 1.
  const std::uint32_t frameWidth = read_u32(bytes, 8);
  const std::uint32_t frameHeight = read_u32(bytes, 12);
  const orvel::CoverSize target = orvel::cover_target_size(frameWidth, frameHeight);
  if (target.width < 1 || target.height < 1) std::abort();
  if (std::max(frameWidth, frameHeight) <= orvel::kMaxCoverSide) {
    if (target.width != std::max<std::uint32_t>(frameWidth, 1) ||
        target.height != std::max<std::uint32_t>(frameHeight, 1))
      std::abort();
  } else if (std::max(target.width, target.height) > orvel::kMaxCoverSide) {
    std::abort();
  }
  return 0;
}
