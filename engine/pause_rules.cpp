/*
 * Holds the pure pause rules: battery pauses only with a known power status, and any single
 * blocking input pauses.
 */
#include "engine/pause_rules.h"

namespace orvel {

bool battery_pauses(const PowerStatus& power, std::uint8_t saveOnBattery) {
  if (!power.known) return false;
  // Battery saver pauses even on AC power.
  return (power.acLineStatus == 0 && saveOnBattery == 1) || power.batterySaver == 1;
}

bool should_pause(const PauseInputs& in) {
  return in.battery || in.userPaused || in.covered || in.displayOff || !in.hasDevice || !in.hasSurface || in.occluded;
}

}  // namespace orvel
