/*
 * Checks a cover file's byte count and leading signature, hashes its bytes and works out the size
 * its decoded frame is scaled to. Every function is pure and keeps no state.
 */
#include "music/cover_format.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
  // The length test comes first so std::equal never reads past the span; a two-byte input is
  // Unknown even when both bytes match.
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::uint32_t scaled_side(std::uint32_t side, float scale) noexcept {
  // Truncation can give 0 for a thin side: a 4096 by 4 frame scales by 0.125, so 4 becomes 0,
  // which the max below raises to 1.
  const auto scaled = static_cast<std::uint32_t>(static_cast<float>(side) * scale);
  return std::max<std::uint32_t>(scaled, 1);
}

}  // namespace

// Both ends are inclusive.
bool cover_file_size_ok(std::size_t bytes) noexcept {
  return bytes >= kMinCoverFileBytes && bytes <= kMaxCoverFileBytes;
}

CoverFormat sniff_cover_format(std::span<const std::uint8_t> bytes) noexcept {
  if (starts_with(bytes, kJpegSignature)) return CoverFormat::Jpeg;
  if (starts_with(bytes, kPngSignature)) return CoverFormat::Png;
  return CoverFormat::Unknown;
}

std::uint64_t fnv1a_64(std::span<const std::uint8_t> bytes) noexcept {
  std::uint64_t hash = kFnvOffsetBasis;
  for (const std::uint8_t b : bytes) {
    hash ^= b;
    hash *= kFnvPrime;
  }
  return hash;
}

bool cover_frame_size_ok(std::uint32_t width, std::uint32_t height) noexcept {
  return width >= 1 && height >= 1 && width <= kMaxCoverFrameSide && height <= kMaxCoverFrameSide;
}

CoverSize cover_target_size(std::uint32_t width, std::uint32_t height) noexcept {
  const std::uint32_t longest = std::max(width, height);
  // The guard keeps a 0 by 0 frame from dividing by zero; scaled_side then gives it 1 by 1. A 1024
  // by 768 frame gets scale 0.5 and becomes 512 by 384. A 300 by 200 frame gets scale 1 and is
  // left as it is.
  const float scale =
      longest == 0 ? 1.0f : std::min(static_cast<float>(kMaxCoverSide) / static_cast<float>(longest), 1.0f);
  return {scaled_side(width, scale), scaled_side(height, scale)};
}

}  // namespace orvel
