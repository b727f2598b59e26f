// The dark frame of the studio's top-level windows (the main window and the colour
// picker), asked of the window manager.
#pragma once

#include <windows.h>

namespace orvel {

// A dark title bar, rounded corners and the transient backdrop; older systems refuse
// some of them, which changes nothing else.
void ask_for_dark_frame(HWND window);

}  // namespace orvel
