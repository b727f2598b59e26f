// The six pages: their controls, made once from the tables of page_tables.h, filled
// from the draft and read back into it with validation, and shown page by page.
#pragma once

#include <windows.h>

namespace orvel {

struct StudioApp;

// A child of the main window with the id as its child id. Push buttons become
// owner-drawn (the check boxes stay), and push buttons, check boxes and combo boxes get
// the subclass that paints or tracks them. Null when the window cannot be made.
HWND create_child(StudioApp& app, const wchar_t* className, const wchar_t* text, int id, DWORD style);

// The selected item of combo box id (CB_ERR, -1, when none).
[[nodiscard]] int combo_selection(const StudioApp& app, int id);

// create_child, then records the control in the page-control list.
HWND add_page_control(StudioApp& app, int page, int row, int x, int width, const wchar_t* className,
                      const wchar_t* text, int id, DWORD style, int height);

// The six tabs, then every page control in table order.
void create_page_controls(StudioApp& app);

// Sets every control from the draft, then reads them back (which moves the sliders and
// sets the enabled states) and shows the page.
void load_controls(StudioApp& app);

// Reads and validates every control into the draft; on failure the draft stays and
// "Apply to desktop" is disabled. The message goes to the status line either way.
bool read_controls(StudioApp& app);

// Shows the controls of the current page and, on page 1, of the draft style's section.
void show_page(StudioApp& app);

// The preview hint for the page and draft; repaints the preview.
void refresh_hint(StudioApp& app);

}  // namespace orvel
