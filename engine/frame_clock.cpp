/*
 * Reads the steady clock in whole nanoseconds; only the difference between two readings carries
 * meaning.
 */
#include "engine/frame_clock.h"

#include <chrono>

namespace orvel {

std::uint64_t frame_clock_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace orvel
