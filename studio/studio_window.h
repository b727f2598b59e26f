// The studio's main window: its procedure with the message and command tables, the
// layout of every window for the client size and DPI, and the fonts.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvel {

struct StudioApp;

// The studio window's answer to WM_USER. Dialog navigation (IsDialogMessageW) sends
// WM_USER as DM_GETDEFID, so the high word must not be DC_HASDEFID, or Enter would
// click whatever control the low word names.
inline constexpr std::uint32_t kStudioWindowIdentity = 0x4F525354;
static_assert((kStudioWindowIdentity >> 16) != 0x534B, "must not read as DC_HASDEFID");

LRESULT CALLBACK studio_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Places every window for the current client size and DPI; nothing before the title
// static exists (WM_SIZE during the window's creation).
void layout_controls(StudioApp& app);

// Makes the body and title fonts for the current DPI, gives them to the children and
// deletes the previous ones.
void create_fonts(StudioApp& app);

}  // namespace orvel
