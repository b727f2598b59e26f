// The studio's own drawing inside its main window: the panels, the control colours,
// the owner-drawn buttons, tabs, combo items and gradient range preview, the sliders
// (custom draw) and the subclasses that paint check boxes and combo boxes and track
// the mouse over buttons. Colours and shapes come from studio_look.h.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace orvel {

struct StudioApp;

// WM_PAINT of the main window: the outer colour and the two rounded panels.
void paint_studio_window(StudioApp& app);

// WM_CTLCOLOR* of the main window: sets the DC's colours, returns the brush.
HBRUSH control_colors(StudioApp& app, UINT message, HDC dc, HWND control);

// WM_DRAWITEM of the main window; false for an item it does not draw.
bool draw_owner_item(StudioApp& app, const DRAWITEMSTRUCT& item);

// WM_MEASUREITEM of the main window: the owner-drawn combo boxes' item heights.
bool measure_owner_item(const StudioApp& app, MEASUREITEMSTRUCT& item);
// The same heights for combo boxes that exist, after the DPI changed.
void resize_combo_items(const StudioApp& app);

// NM_CUSTOMDRAW from a slider: CDRF_SKIPDEFAULT once it drew the whole slider at the
// pre-paint stage, else 0 (default drawing).
LRESULT draw_slider(StudioApp& app, const NMCUSTOMDRAW& draw);

// Window subclasses (id 1), attached by create_child. The hover subclass's reference
// data is the StudioApp, whose hoveredButton it keeps.
LRESULT CALLBACK button_hover_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR app) noexcept;
LRESULT CALLBACK checkbox_paint_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR) noexcept;
LRESULT CALLBACK combo_paint_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR) noexcept;
inline constexpr UINT_PTR kSubclassId = 1;

}  // namespace orvel
