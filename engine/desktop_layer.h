// The surface window on the desktop's wallpaper layer: finding its host, creating and
// placing it over the primary monitor with its render device, and taking it all down.
#pragma once

#include <windows.h>

namespace orvel {

struct EngineApp;

inline constexpr wchar_t kSurfaceWindowClass[] = L"OrvelWallpaperSurface";

// Takes down any earlier attachment first; stays detached when no host, window or
// device can be made (the housekeeping timer tries again).
void attach_to_desktop(EngineApp& app);
void detach_from_desktop(EngineApp& app);
// Re-reads the primary monitor when it changed, then sizes the surface window to it.
void place_surface(EngineApp& app);
// The desktop itself is the foreground window.
[[nodiscard]] bool is_desktop_foreground();

// Bound to the EngineApp given as the creation parameter; lets every click through.
LRESULT CALLBACK surface_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace orvel
