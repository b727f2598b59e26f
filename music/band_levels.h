// The 32 band levels that travel from the analyzer to the renderer: floats in 0..1,
// lowest band first (bass 0-7, mid 8-21, treble 22-31).
#pragma once

#include <array>
#include <cstddef>

namespace orvel {

inline constexpr std::size_t kBandCount = 32;
using BandLevels = std::array<float, kBandCount>;

}  // namespace orvel
