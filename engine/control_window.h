// The engine's address: a hidden window of class OrvelWallpaperControls that the other
// programs find by class and ask with registered messages, answered in the reply value.
#pragma once

#include <windows.h>

#include "settings/program_names.h"

namespace orvel {

struct EngineApp;

// The housekeeping timer's id on the control window.
inline constexpr UINT_PTR kHousekeepingTimerId = 1;
// The notification icon's callback and the foreground hook's notice.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;
inline constexpr UINT kForegroundChangedMessage = WM_APP + 2;

// Power-setting notifications about the display being on, off or dimmed.
inline constexpr GUID kSessionDisplayStatus = {
    0x2b84c20e, 0xad23, 0x4ddf, {0x93, 0xdb, 0x05, 0xff, 0xbd, 0x7e, 0xfc, 0xa5}};

// Bound to the EngineApp given as the creation parameter.
LRESULT CALLBACK control_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Asks the background manager for a new pass with the settings in force.
void rerun_background_pass(EngineApp& app);

}  // namespace orvel
