// The engine pieces that start-up and the control window call but that are built later:
// the web-audio bridge. Each keeps its final signature; the bodies in
// engine_placeholders_win.cpp are minimal (web audio is refused) and are replaced as the
// real ones land.
#pragma once

#include <windows.h>

namespace orvel {

struct EngineApp;

// Browser-host registration and the web-audio bridge.
[[nodiscard]] bool unregister_browser_host();
[[nodiscard]] int run_browser_host();
[[nodiscard]] LRESULT on_web_audio_copydata(EngineApp& app, HWND sender, const COPYDATASTRUCT* data);

}  // namespace orvel
