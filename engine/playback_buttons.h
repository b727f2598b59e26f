// Three almost invisible topmost windows over the media widget's previous, play/pause
// and next buttons, which make the drawn buttons clickable while the desktop is in front
// (the surface window lets every click through to the icons).
#pragma once

#include <windows.h>

namespace orvel {

struct EngineApp;

inline constexpr wchar_t kPlaybackButtonClass[] = L"OrvelWallpaperPlaybackButton";

// The widget's controls can be used now (the rule the tray menu's media items follow too).
[[nodiscard]] bool media_controls_shown(const EngineApp& app);

// Shows, moves or hides the button windows; creates each on first need.
void update_playback_buttons(EngineApp& app);
// Hides every visible button window.
void hide_playback_buttons(EngineApp& app);

// Bound to the EngineApp given as the creation parameter.
LRESULT CALLBACK playback_button_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

}  // namespace orvel
