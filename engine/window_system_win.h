// The window system's own answers to the desktop layer's queries.
#pragma once

#include <windows.h>

#include "engine/window_system.h"

namespace orvel {

[[nodiscard]] const WindowSystemOps& system_window_ops();

[[nodiscard]] inline HWND as_window(WindowRef window) noexcept { return static_cast<HWND>(window); }

[[nodiscard]] inline ScreenRect screen_rect(const RECT& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }

// The rectangle of a monitor, nullopt when it cannot be read.
[[nodiscard]] std::optional<ScreenRect> monitor_rect(HMONITOR monitor);

}  // namespace orvel
