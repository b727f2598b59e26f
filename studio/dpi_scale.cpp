/*
 * Implements the MulDiv arithmetic that every 96-DPI length is scaled with.
 */
#include "studio/dpi_scale.h"

#include <limits>

namespace orvel {

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : std::uint64_t(product);
  const std::uint64_t divisor =
      c < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(c)) : static_cast<std::uint64_t>(c);
  // Adding half the divisor rounds the magnitude half up, and restoring the sign afterwards makes
  // it half away from zero: 1 * 144 / 96 = 1.5 gives 2, and -1 * 144 / 96 gives -2.
  const std::uint64_t quotient = (magnitude + divisor / 2) / divisor;
  // Any magnitude above INT32_MAX gives -1, which includes a result of INT32_MIN.
  if (quotient > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return -1;
  return negative ? -static_cast<std::int32_t>(quotient) : static_cast<std::int32_t>(quotient);
}

}  // namespace orvel
