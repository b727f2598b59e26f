// The studio's view of the live engine: the window it asks, and the poll that turns
// the engine's replies into the engine status line, the display size, the session
// palette and the preview's player kind (rules in status_texts.h).
#pragma once

#include "settings/program_names.h"
#include "studio/status_texts.h"

namespace orvel {

struct StudioApp;

// Asks the engine (at most 55 ms per question, none for a hung engine) and updates
// the fields and the texts that changed.
void poll_engine_status(StudioApp& app);

// The primary monitor's size, which the preview takes while the engine reports none.
[[nodiscard]] DisplaySize primary_display();

}  // namespace orvel
