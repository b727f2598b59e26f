// The engine's only user interface: its notification-area icon, the icon's menu, the
// studio start, and the foreground hook that keeps the playback buttons in step.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace orvel {

struct EngineApp;

// action: NIM_ADD or NIM_DELETE; failures are ignored ("TaskbarCreated" adds it again).
void update_tray_icon(EngineApp& app, DWORD action);
void show_tray_menu(EngineApp& app);
// Starts the studio, or tells the user where it must be.
void open_studio(EngineApp& app);

// EVENT_SYSTEM_FOREGROUND of other processes: asks the control window to update the
// playback buttons. It carries no context, so it finds the window by its class.
void CALLBACK on_foreground_changed(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time) noexcept;

}  // namespace orvel
