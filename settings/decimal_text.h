// Decimal numbers read back from text: one or more digits 0-9 (leading zeros allowed)
// and nothing else, no sign and no blank. The studio's value edits are read this way
// because the system's own reader accepts more on some systems than on others ("1a"
// reads as 1 there); the previous-background records because the engine writes nothing
// else into them.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace orvel {

namespace detail {

template <typename Unit>
constexpr std::optional<std::uint32_t> parse_decimal_units(std::basic_string_view<Unit> text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const Unit c : text) {
    if (c < Unit('0') || c > Unit('9')) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - Unit('0'));
    // Checked at every digit, so the 64-bit value never wraps.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace detail

// The value, or nothing for an empty text, any other character or a value above 2^32 - 1.
[[nodiscard]] constexpr std::optional<std::uint32_t> parse_decimal_u32(std::wstring_view text) {
  return detail::parse_decimal_units(text);
}
[[nodiscard]] constexpr std::optional<std::uint32_t> parse_decimal_u32(std::u16string_view text) {
  return detail::parse_decimal_units(text);
}

}  // namespace orvel
