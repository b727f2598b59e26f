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

// Timers of the main window: the preview's frames while "Animate demo" is on, the
// engine status poll, and the one-shot save of the style drafts after a change.
inline constexpr UINT_PTR kPreviewTimer = 1;
inline constexpr UINT kPreviewFrameMs = 16;
inline constexpr UINT_PTR kStatusPollTimer = 2;
inline constexpr UINT kStatusPollMs = 1000;
inline constexpr UINT_PTR kStyleDraftsTimer = 3;
inline constexpr UINT kStyleDraftsSaveDelayMs = 500;

LRESULT CALLBACK studio_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Places every window for the current client size and DPI; nothing before the title
// static exists (WM_SIZE during the window's creation).
void layout_controls(StudioApp& app);

// Makes the body and title fonts for the current DPI, gives them to the children and
// deletes the previous ones.
void create_fonts(StudioApp& app);

}  // namespace orvel
