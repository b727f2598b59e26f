/*
 * Hands out the build's settings, compiled in as kShippedReleaseSettings.
 */
#include "updater/release_settings.h"

namespace orvel {

const ReleaseSettings& release_settings() { return kShippedReleaseSettings; }

}  // namespace orvel
