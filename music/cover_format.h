// The pure rules for a cover thumbnail file: its size limits, its format by signature,
// its hash, and the size its decoded image is scaled to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvel {

inline constexpr std::size_t kMinCoverFileBytes = 8;
inline constexpr std::size_t kMaxCoverFileBytes = 4194304;
inline constexpr std::uint32_t kMaxCoverFrameSide = 4096;  // decoded frames larger on a side are refused
inline constexpr std::uint32_t kMaxCoverSide = 512;        // long side of the stored image

enum class CoverFormat { Unknown, Jpeg, Png };

struct CoverSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const CoverSize&) const = default;
};

// A decoded, scaled cover: premultiplied BGRA, stride width * 4.
struct DecodedCover {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

[[nodiscard]] bool cover_file_size_ok(std::size_t bytes) noexcept;

// JPEG by FF D8 FF, PNG by its eight-byte signature; nothing else is decoded.
[[nodiscard]] CoverFormat sniff_cover_format(std::span<const std::uint8_t> bytes) noexcept;

// FNV-1a, 64-bit, over every byte.
[[nodiscard]] std::uint64_t fnv1a_64(std::span<const std::uint8_t> bytes) noexcept;

[[nodiscard]] bool cover_frame_size_ok(std::uint32_t width, std::uint32_t height) noexcept;

// Scales the long side down to at most kMaxCoverSide (never up), in single precision
// with truncation; neither side drops below 1.
[[nodiscard]] CoverSize cover_target_size(std::uint32_t width, std::uint32_t height) noexcept;

}  // namespace orvel
