/*
 * Paints the studio in its flat colours: the main window's panels, owner-drawn buttons, tabs and
 * combo items, the gradient range preview, custom-drawn sliders, and subclassed check boxes and
 * combo boxes. The public handlers read their state from StudioApp: brushes, dpi, draft, page and
 * hoveredButton. button_hover_proc keeps hoveredButton current, and button drawing reads it.
 * Helpers fill with the stock DC brush and draw text in each control's own font.
 */
#include "studio/studio_drawing.h"

#include <string>

#include "studio/page_tables.h"
#include "studio/rounded_rect.h"
#include "studio/studio_app.h"
#include "studio/studio_look.h"
#include "studio/window_text.h"

namespace orvel {

namespace {

namespace color = studio_color;

// PixelRect holds a corner and a size, while RECT holds the four edges.
RECT to_rect(const PixelRect& r) { return RECT{r.x, r.y, r.right(), r.bottom()}; }

// The stock DC brush takes the colour, so no brush is created or deleted for each fill.
void fill(HDC dc, const RECT& r, std::uint32_t rgb) {
  ::SetDCBrushColor(dc, to_colorref(rgb));
  ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

void rounded(HDC dc, const RECT& r, int radius, std::uint32_t face, std::uint32_t border) {
  paint_rounded_rect(dc, r, radius, to_colorref(face), to_colorref(face), to_colorref(border));
}

// Text of a control in its own font, on whatever lies beneath.
void draw_text(HDC dc, HWND control, const std::wstring& text, RECT r, std::uint32_t rgb, UINT format) {
  // A null font leaves the DC's current font in place; only a font that was actually selected is
  // swapped back afterwards.
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, to_colorref(rgb));
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
  if (previous) ::SelectObject(dc, previous);
}

// Item index of a combo box's list, when it holds a text of at most maxLength.
std::wstring combo_item_text(HWND combo, LRESULT index, LRESULT maxLength) {
  // A negative index, a CB_ERR length or a length above maxLength all give an empty string. The
  // buffer has one extra character for the terminator, and the text is then cut to the count
  // CB_GETLBTEXT reports.
  if (index < 0) return {};
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0 || length > maxLength) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
  return text;
}

// Paints one one-pixel column per x from plan.columns. The start and end marks are then drawn over
// the columns as one-pixel lines, kGradientMarkHeight tall, at the bottom and offset from the
// item's left edge.
void draw_gradient_range(const StudioApp& app, const DRAWITEMSTRUCT& item) {
  const RECT& r = item.rcItem;
  const int width = r.right - r.left;
  const GradientRangePlan plan = plan_gradient_range(app.draft.look, app.sessionPalette, width);
  const HBRUSH brush = static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
  for (int i = 0; i < width; ++i) {
    ::SetDCBrushColor(item.hDC, plan.columns[static_cast<std::size_t>(i)]);
    const RECT column{r.left + i, r.top, r.left + i + 1, r.bottom};
    ::FillRect(item.hDC, &column, brush);
  }
  for (const int mark : {plan.startMark, plan.endMark}) {
    fill(item.hDC, RECT{r.left + mark, r.bottom - kGradientMarkHeight, r.left + mark + 1, r.bottom}, color::kMarker);
  }
}

// itemID -1, an empty combo box, draws the look with no text. A tab is active when its kTabs
// entry, at index id minus kFirstTab, shows app.page. The apply button is always accented, and the
// function always returns true.
bool draw_button_or_combo_item(const StudioApp& app, const DRAWITEMSTRUCT& item) {
  const bool button = item.CtlType == ODT_BUTTON;
  const int id = static_cast<int>(item.CtlID);
  std::wstring text;
  if (button) {
    text = window_text(item.hwndItem);
  } else if (item.itemID != static_cast<UINT>(-1)) {
    text = combo_item_text(item.hwndItem, static_cast<LRESULT>(item.itemID), 199);
  }

  ItemState state;
  state.selected = (item.itemState & ODS_SELECTED) != 0;
  state.focus = (item.itemState & ODS_FOCUS) != 0;
  state.disabled = (item.itemState & ODS_DISABLED) != 0;
  state.hovered = button && app.hoveredButton == item.hwndItem;
  state.tabActive = is_tab(id) && kTabs[static_cast<std::size_t>(id - kFirstTab)].page == app.page;
  state.alwaysAccented = button && id == kApplyButton;
  const ItemKind kind = !button ? ItemKind::ComboItem : is_tab(id) ? ItemKind::Tab : ItemKind::Button;
  const ItemLook look = item_look(kind, state);

  // The whole item is filled first, so the corners around a rounded face show the fill colour.
  fill(item.hDC, item.rcItem, look.fill);
  if (look.roundedFace) rounded(item.hDC, item.rcItem, scale_to_dpi(kButtonRadius, app.dpi), look.face, look.border);
  RECT textRect = item.rcItem;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (button) {
    format |= DT_CENTER;
  } else {
    // Combo items get a fixed 7-pixel left inset that does not scale with DPI.
    textRect.left += 7;
  }
  draw_text(item.hDC, item.hwndItem, text, textRect, look.text, format);
  return true;
}

RECT client_rect(HWND window) {
  RECT r{};
  ::GetClientRect(window, &r);
  return r;
}

// Replaces the button's own painting. It draws the panel background and a square from
// checkbox_shape, accented when checked, with a three-point tick in the black stock pen. The
// caption goes right of the box, with a focus rectangle around it while the box has focus.
void paint_checkbox(HWND box) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(box, &paint);
  const RECT client = client_rect(box);
  fill(dc, client, color::kPanel);
  const CheckboxShape shape = checkbox_shape(client.bottom - client.top, ::GetDpiForWindow(box));
  const bool checked = ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
  fill(dc, to_rect(shape.box), checked ? color::kAccent : color::kBorder);
  if (checked) {
    const HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, shape.tick[0][0], shape.tick[0][1], nullptr);
    ::LineTo(dc, shape.tick[1][0], shape.tick[1][1]);
    ::LineTo(dc, shape.tick[2][0], shape.tick[2][1]);
    ::SelectObject(dc, previous);
  }
  const RECT textRect{shape.textLeft, client.top, client.right, client.bottom};
  draw_text(dc, box, window_text(box), textRect, ::IsWindowEnabled(box) ? color::kText : color::kDisabledText,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (::GetFocus() == box) ::DrawFocusRect(dc, &textRect);
  ::EndPaint(box, &paint);
}

// Draws the whole closed combo box: a rounded field with an accent border while focused, then the
// current selection's text and kComboGlyph, both greyed when disabled.
void paint_combo(HWND combo) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(combo, &paint);
  const RECT client = client_rect(combo);
  fill(dc, client, color::kPanel);
  const ComboShape shape = combo_shape(client.right - client.left, ::GetDpiForWindow(combo));
  const bool focused = ::GetFocus() == combo;
  rounded(dc, client, shape.radius, color::kFace, focused ? color::kAccent : color::kBorder);
  const std::uint32_t textColor = ::IsWindowEnabled(combo) ? color::kText : color::kDisabledText;
  const std::wstring text = combo_item_text(combo, ::SendMessageW(combo, CB_GETCURSEL, 0, 0), 179);
  draw_text(dc, combo, text, RECT{shape.textLeft, client.top, shape.textRight, client.bottom}, textColor,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  draw_text(dc, combo, kComboGlyph, RECT{shape.glyphLeft, client.top, shape.glyphRight, client.bottom}, textColor,
            DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  ::EndPaint(combo, &paint);
}

// Item id -1 stands for the closed selection field and any other id for a list item, as in
// WM_MEASUREITEM and CB_SETITEMHEIGHT.
int combo_item_height(UINT itemId, std::uint32_t dpi) {
  return scale_to_dpi(itemId == static_cast<UINT>(-1) ? kComboFieldHeight : kComboItemHeight, dpi);
}

}  // namespace

void paint_studio_window(StudioApp& app) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(app.mainWindow, &paint);
  const RECT client = client_rect(app.mainWindow);
  ::FillRect(dc, &client, static_cast<HBRUSH>(app.outerBrush.get()));
  const StudioPanels panels = studio_panels(client.right, client.bottom, app.dpi);
  rounded(dc, to_rect(panels.left), panels.radius, color::kPanel, color::kBorder);
  rounded(dc, to_rect(panels.right), panels.radius, color::kPanel, color::kBorder);
  ::EndPaint(app.mainWindow, &paint);
}

// Edits and list boxes get the face colour. The title, subtitle and status line sit on the outer
// colour, and every other control on the panel colour. The DC's background colour always matches
// the returned brush, which stays owned by the app.
HBRUSH control_colors(StudioApp& app, UINT message, HDC dc, HWND control) {
  ::SetTextColor(dc, to_colorref(color::kText));
  if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
    ::SetBkColor(dc, to_colorref(color::kFace));
    return static_cast<HBRUSH>(app.controlBrush.get());
  }
  // The title, subtitle and status line lie outside the panels.
  const bool outside =
      control && (control == app.titleStatic || control == app.subtitleStatic || control == app.statusLine);
  ::SetBkColor(dc, to_colorref(outside ? color::kOuter : color::kPanel));
  return static_cast<HBRUSH>(outside ? app.outerBrush.get() : app.windowBrush.get());
}

bool draw_owner_item(StudioApp& app, const DRAWITEMSTRUCT& item) {
  // This is the one static drawn here; any other static returns false.
  if (item.CtlType == ODT_STATIC && item.CtlID == static_cast<UINT>(kGradientRangePreview)) {
    draw_gradient_range(app, item);
    return true;
  }
  if (item.CtlType == ODT_BUTTON || item.CtlType == ODT_COMBOBOX) return draw_button_or_combo_item(app, item);
  return false;
}

bool measure_owner_item(const StudioApp& app, MEASUREITEMSTRUCT& item) {
  if (item.CtlType != ODT_COMBOBOX) return false;
  item.itemHeight = static_cast<UINT>(combo_item_height(item.itemID, app.dpi));
  return true;
}

// For each combo box that has a window, index -1 sets the field height and index 0 the list item
// height at the current dpi.
void resize_combo_items(const StudioApp& app) {
  for (const ControlSpec& c : page_control_specs()) {
    if (c.kind != ControlKind::Combo) continue;
    const HWND combo = ::GetDlgItem(app.mainWindow, c.id);
    if (!combo) continue;
    ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), combo_item_height(static_cast<UINT>(-1), app.dpi));
    ::SendMessageW(combo, CB_SETITEMHEIGHT, 0, combo_item_height(0, app.dpi));
  }
}

LRESULT draw_slider(StudioApp& app, const NMCUSTOMDRAW& draw) {
  // Only the pre-paint stage draws, and returning CDRF_SKIPDEFAULT there leaves the slider nothing
  // of its own to draw.
  if (draw.dwDrawStage != CDDS_PREPAINT) return 0;
  const HWND slider = draw.hdr.hwndFrom;
  const HDC dc = draw.hdc;
  const RECT client = client_rect(slider);
  ::FillRect(dc, &client, static_cast<HBRUSH>(app.windowBrush.get()));
  RECT channel{};
  RECT thumb{};
  ::SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  ::SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  const auto pixels = [](const RECT& r) { return PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; };
  const SliderShape shape = slider_shape(pixels(channel), pixels(thumb));
  fill(dc, to_rect(shape.track), color::kBorder);
  fill(dc, to_rect(shape.filled), color::kAccent);
  ::SetDCBrushColor(dc, to_colorref(color::kAccent));
  const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(DC_BRUSH));
  // The null pen leaves the circle without an outline; both stock objects are swapped back before
  // returning.
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  const RECT circle = to_rect(shape.thumb);
  ::Ellipse(dc, circle.left, circle.top, circle.right, circle.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  if (::GetFocus() == slider) ::DrawFocusRect(dc, &client);
  return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK button_hover_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR appData) noexcept {
  auto* app = reinterpret_cast<StudioApp*>(appData);
  switch (message) {
    case WM_MOUSEMOVE:
      // Only entering a button starts leave tracking and a redraw. TME_LEAVE ends after one
      // WM_MOUSELEAVE, so the next entry asks again.
      if (app->hoveredButton != window) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
        (void)::TrackMouseEvent(&track);
        app->hoveredButton = window;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      // The mouse may already be over the next button, which then holds the hover.
      if (app->hoveredButton == window) app->hoveredButton = nullptr;
      ::InvalidateRect(window, nullptr, FALSE);
      break;
    case WM_NCDESTROY:
      // Clearing the hover here keeps hoveredButton from naming a destroyed window; the subclass
      // is removed on the way out.
      if (app->hoveredButton == window) app->hoveredButton = nullptr;
      ::RemoveWindowSubclass(window, button_hover_proc, id);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK checkbox_paint_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR) noexcept {
  switch (message) {
    case WM_PAINT:
      paint_checkbox(window);
      return 0;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, checkbox_paint_proc, id);
      return ::DefSubclassProc(window, message, wParam, lParam);
    case WM_ENABLE:
    case WM_SETTEXT:
    case BM_SETCHECK:
    case BM_SETSTATE:
    // The button draws its focus at once, outside WM_PAINT; paint over it.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // These messages change what the box shows; default handling runs first, so the repaint
      // reads the new state.
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    default:
      return ::DefSubclassProc(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK combo_paint_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR) noexcept {
  switch (message) {
    case WM_PAINT:
      paint_combo(window);
      return 0;
    // paint_combo covers the whole client area, so an erase would only be painted over.
    case WM_ERASEBKGND:
      return 1;
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(window, combo_paint_proc, id);
      return ::DefSubclassProc(window, message, wParam, lParam);
    default:
      break;
  }
  // These messages get default handling and then a repaint, since each can change focus, enabled
  // state or the shown selection.
  const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_KEYUP:
    case WM_LBUTTONUP:
    case CB_SETCURSEL:
      ::InvalidateRect(window, nullptr, FALSE);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace orvel
