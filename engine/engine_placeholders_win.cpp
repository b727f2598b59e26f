// Minimal bodies for the pieces declared in engine_placeholders.h: web audio is refused.
#include "engine/engine_placeholders.h"

namespace orvel {

bool unregister_browser_host() { return false; }

int run_browser_host() { return 1; }

LRESULT on_web_audio_copydata(EngineApp&, HWND, const COPYDATASTRUCT*) { return 0; }

}  // namespace orvel
