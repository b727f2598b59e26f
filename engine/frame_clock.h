// The steady clock that times the engine's frames, in nanoseconds. The engine program
// links the system's (frame_clock.cpp); a test links its own to step frames through
// time.
#pragma once

#include <cstdint>

namespace orvel {

[[nodiscard]] std::uint64_t frame_clock_ns();

}  // namespace orvel
