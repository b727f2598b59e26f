// The draft preview window (class OrvelWallpaperDraftPreview), a child of the main
// window that the layout keeps in the display's shape with rounded corners.
#pragma once

#include <windows.h>

namespace orvel {

// Bound to the StudioApp given as the creation parameter. It draws no scene yet: the
// area stays black until the preview renderer draws into it.
LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace orvel
