// Scaling by the DPI as Windows does it: the studio writes its geometry in 96-DPI units
// and scales each number on its own with MulDiv.
#pragma once

#include <cstdint>

namespace orvel {

// Windows' MulDiv: a * b / c with a 64-bit product, rounded half away from zero; -1
// when c is 0 or the result does not fit.
[[nodiscard]] std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c);

// A 96-DPI length at dpi.
[[nodiscard]] inline std::int32_t scale_to_dpi(std::int32_t units, std::uint32_t dpi) {
  return mul_div(units, static_cast<std::int32_t>(dpi), 96);
}

}  // namespace orvel
