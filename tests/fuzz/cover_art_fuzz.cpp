// Thumbnail bytes come from another program. Whatever they are, the cover rules must
// keep the record's promises: a cover has 1..512 pixels a side and exactly
// width * height * 4 bytes, identical bytes keep the object, and an accent colour
// that is found has a channel of at least 32.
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

void check_accent(std::uint32_t accent) {
  if (accent > 0xFFFFFF) std::abort();
  if (accent != 0 && (accent & 0xFF) < 32 && ((accent >> 8) & 0xFF) < 32 && (accent >> 16) < 32) std::abort();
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
    if (t.accent != orvel::cover_accent_color(t.pixels, t.width, t.height)) std::abort();
    check_accent(t.accent);
    const orvel::TrackPtr first = cache.track;
    orvel::accept_cover_bytes(cache, bytes, orvel::PlayerKind::Spotify, &decode_from_bytes);
    if (cache.track != first) std::abort();
  }

  // The bytes as an image of any claimed size.
  const std::uint32_t width = read_u32(bytes, 0) % 4097;
  const std::uint32_t height = read_u32(bytes, 4);
  check_accent(orvel::cover_accent_color(bytes, width, height));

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
