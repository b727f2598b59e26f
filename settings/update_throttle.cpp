/*
 * Decides whether a check is due by unsigned comparisons; each subtraction is guarded, so a stamp
 * in the future never wraps.
 */
#include "settings/update_throttle.h"

namespace orvel {

bool update_check_due(std::uint64_t now, std::uint64_t lastAttempt, std::uint64_t lastCheck) {
  if (lastAttempt <= now && now - lastAttempt < kUpdateAttemptGap) return false;
  return lastCheck == 0 || lastCheck > now || now - lastCheck >= kUpdateCheckGap;
}

}  // namespace orvel
