// The two halves of a UTF-16 surrogate pair. Tested on the unit's value, so a wchar_t
// (16 bits on Windows, 32 in the native build) and a char16_t read the same.
#pragma once

#include <cstdint>

namespace orvel {

constexpr bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace orvel
