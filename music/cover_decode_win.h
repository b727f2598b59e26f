// Reading a cover thumbnail from a COM stream and decoding it with the Windows Imaging
// Component: the media-session source's thumbnail read and decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "music/cover_format.h"

struct IStream;

namespace orvel {

// The whole stream from its current position, when its reported size is 8 to 4194304
// bytes and every byte arrives; Read is called until complete or it stops making progress.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> read_cover_file(IStream* stream);

// Frame 0 of a PNG or JPEG file, scaled by cover_target_size with Fant interpolation
// and converted to premultiplied BGRA. Needs COM initialised on the calling thread.
[[nodiscard]] std::optional<DecodedCover> decode_cover_wic(std::span<const std::uint8_t> bytes, CoverFormat format);

}  // namespace orvel
