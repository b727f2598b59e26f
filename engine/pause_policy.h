// The single decision whether the engine animates, which also starts and stops the
// media worker under the music-consent rule.
#pragma once

namespace orvel {

struct EngineApp;

// Runs at the end of every housekeeping tick and at once on a display-state notice, an
// occluded or failed presentation and the tray's "Pause animation".
void update_pause_state(EngineApp& app);

}  // namespace orvel
