// The release channel's host as stored in update-host.txt: one host on the static-
// hosting service, or an empty line for the GitHub channel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::size_t kMaxUpdateHostFileBytes = 128;

// The stored form of a host typed by the user or read from the file: trimmed, without
// an "https://" prefix or one trailing "/", lower case, one DNS label followed by the
// static-hosting suffix. A blank text is valid and gives the empty string; nothing
// when the text names anything else (a port, a path, another domain).
[[nodiscard]] std::optional<std::string> normalize_update_host(std::string_view text);

}  // namespace orvel
