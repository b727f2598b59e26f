// Everything the engine does on a clock rather than per frame, every 750 ms on the
// control window's timer and at once after Explorer restarts.
#pragma once

namespace orvel {

struct EngineApp;

// In order: update scheduling, the silent web-audio sender, a pending settings reload,
// re-attaching a lost desktop layer, the occlusion probe, re-placing the surface after a
// background pass, retrying a failed pass, then the pause policy and the buttons.
void on_housekeeping_timer(EngineApp& app);

}  // namespace orvel
