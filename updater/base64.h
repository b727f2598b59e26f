// Strict Base64 (RFC 4648, standard alphabet) for the built-in signing key: whole
// four-character groups, padding only at the end, no blanks or line breaks, and no
// stray bits in the last group, so each byte string has exactly one accepted text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// Nothing for empty text or any departure from the strict form.
[[nodiscard]] std::optional<std::string> decode_base64_strict(std::string_view text);

}  // namespace orvel
