// Recognising the supported players: a media session by its application user model id,
// an audio session by its process's executable name and own app id. Pure string logic.
#pragma once

#include <string_view>

#include "music/player_kind.h"

namespace orvel {

// Equal lengths, and every UTF-16 unit equal after folding only "A"-"Z" to "a"-"z".
[[nodiscard]] bool equals_ascii_nocase(std::wstring_view a, std::wstring_view b) noexcept;

// Which supported player an app id names (None for anything else).
[[nodiscard]] PlayerKind classify_player_app_id(std::wstring_view appId) noexcept;

// Whether an audio session belongs to the target player. processAppId is the audio
// process's own app id (empty when it has none); executableName is its image path
// after the last "/" or "\".
[[nodiscard]] bool session_process_matches(PlayerKind kind, std::wstring_view targetAppId,
                                           std::wstring_view processAppId, std::wstring_view executableName) noexcept;

}  // namespace orvel
