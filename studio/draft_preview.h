// The draft preview window (class OrvelWallpaperDraftPreview), a child of the main
// window that the layout keeps in the display's shape with rounded corners. It draws
// the draft with the shared scene renderer, fed by the demo spectrum, cover and songs,
// and lets the user drag the Neon Bars area (Orvel Settings page) and the media widget
// (Music page) through the page controls.
#pragma once

#include <windows.h>

namespace orvel {

struct StudioApp;

// Bound to the StudioApp given as the creation parameter.
LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// At start-up: the moment the demo animation counts from, and the single-threaded
// Direct2D factory the preview draws with (without it every paint shows the failure
// text).
void start_preview(StudioApp& app);

// Frames every 16 ms while "Animate demo" is on and the main window is not minimized;
// otherwise no frame timer.
void update_animation_timer(StudioApp& app);

// "Animate demo" was clicked: follow the check box, restart the smoothing and repaint.
void toggle_animate_demo(StudioApp& app);

}  // namespace orvel
