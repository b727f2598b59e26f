// Which supported player a session, an audio stream or a cover belongs to. The numbers
// also travel between processes (status replies, the browser extension's source id).
#pragma once

#include <cstdint>

namespace orvel {

enum class PlayerKind : std::uint32_t {
  None = 0,
  Spotify = 1,
  AppleMusic = 2,
  YouTubeMusic = 3,  // the web app in Chrome or Edge
};

}  // namespace orvel
