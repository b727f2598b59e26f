// The number in a value edit. ES_NUMBER stops typed letters but not pasted ones, and
// the system's own reader is more lenient on some systems than on others ("1a" reads
// as 1 there), so the studio reads the text itself: decimal digits only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvel {

// The value of a text of one or more digits 0-9 (leading zeros allowed); nothing for an
// empty text, any other character (signs and spaces included) or a value above 2^32 - 1.
[[nodiscard]] std::optional<std::uint32_t> parse_edit_number(std::wstring_view text);

}  // namespace orvel
