/*
 * Applies the cover rules once a thumbnail's bytes are read: unusable bytes drop the cover, bytes
 * whose hash matches the current cover keep it, and anything else is decoded and checked before
 * replacing the cached track and hash.
 */
#include "music/cover_cache.h"

#include <cstddef>
#include <utility>

namespace orvel {
namespace {

// The decoder's result must be what the cover record promises.
bool decoded_cover_valid(const DecodedCover& cover) noexcept {
  // A 300×200 cover must carry exactly 300 × 200 × 4 = 240000 bytes, four per pixel.
  if (cover.width == 0 || cover.height == 0) return false;
  if (cover.width > kMaxCoverSide || cover.height > kMaxCoverSide) return false;
  return cover.pixels.size() == static_cast<std::size_t>(cover.width) * cover.height * 4;
}

}  // namespace

void accept_cover_bytes(CoverCache& cache, std::span<const std::uint8_t> bytes, PlayerKind kind, CoverDecoder decode) {
  const CoverFormat format = sniff_cover_format(bytes);
  if (!cover_file_size_ok(bytes.size()) || format == CoverFormat::Unknown) {
    drop_cover(cache);
    return;
  }
  const std::uint64_t hash = fnv1a_64(bytes);
  // The hash counts only while the track has pixels, so a pixel-less track is decoded again even
  // when the hash matches.
  if (cache.track && cache.track->has_pixels() && cache.thumbnailHash == hash) return;

  std::optional<DecodedCover> decoded = decode(bytes, format);
  if (!decoded || !decoded_cover_valid(*decoded)) {
    drop_cover(cache);
    return;
  }
  // Hash and track change together and only on success, so a failed decode never leaves a hash for
  // a cover that was not kept.
  cache.thumbnailHash = hash;
  cache.track = make_cover_track(kind, decoded->width, decoded->height, std::move(decoded->pixels));
}

void drop_cover(CoverCache& cache) noexcept {
  // A pixel-less track is kept as the same object; only a cover with pixels is cleared.
  if (cache.track && cache.track->has_pixels()) cache.track.reset();
}

}  // namespace orvel
