// Reading a cover thumbnail from a COM stream and decoding it with the Windows Imaging
// Component: the media-session source's thumbnail read and decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "music/cover_format.h"
#include "music/sync_event.h"

struct IStream;

namespace orvel {

// The longest a thumbnail read may take, as long as opening its stream may: a player's
// stream that trickles or stalls must not hold the session thread (and with it the
// worker's stop) for longer than its other waits do.
inline constexpr std::uint64_t kCoverReadDeadlineMs = 500;

// The whole stream from its current position, when its reported size is 8 to 4194304
// bytes and every byte arrives. Read is called until complete, until it stops making
// progress, until stop is set or until kCoverReadDeadlineMs of now_ms (the tick count in
// the engine) have passed since the first Read; the last two are looked at between
// reads, so one Read that never returns is not cut short.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_cover_file(IStream* stream, const SyncEvent& stop,
                                                                       std::uint64_t (*now_ms)());

// Frame 0 of a PNG or JPEG file, scaled by cover_target_size with Fant interpolation
// and converted to premultiplied BGRA. Needs COM initialised on the calling thread.
[[nodiscard]] std::optional<DecodedCover> decode_cover_wic(std::span<const std::uint8_t> bytes, CoverFormat format);

}  // namespace orvel
