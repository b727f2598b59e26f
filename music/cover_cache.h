// The cover step of a media-session poll, once the thumbnail's bytes are in hand:
// identical bytes keep the cached track object, new bytes are decoded into a new one,
// and anything unusable drops the cover. The decoder is passed in, so the rules run
// and are tested without Windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "music/cover_format.h"
#include "music/player_kind.h"
#include "music/track.h"

namespace orvel {

// Decodes a thumbnail of the sniffed format into an image scaled by cover_target_size;
// nothing when the file does not decode or a decoded side lies outside 1..4096.
using CoverDecoder = std::optional<DecodedCover> (*)(std::span<const std::uint8_t> bytes, CoverFormat format);

// What survives from one poll to the next for the remembered app id.
struct CoverCache {
  TrackPtr track;                   // empty, a pixel-less track, or a cover
  std::uint64_t thumbnailHash = 0;  // of the last file decoded; counts only while track has pixels
};

// A thumbnail file was read: reuse, decode or drop.
void accept_cover_bytes(CoverCache& cache, std::span<const std::uint8_t> bytes, PlayerKind kind, CoverDecoder decode);

// There is no usable thumbnail: a cover with pixels is cleared (the poll then makes a
// pixel-less track); a pixel-less track stays the same object. The hash is kept.
void drop_cover(CoverCache& cache) noexcept;

}  // namespace orvel
