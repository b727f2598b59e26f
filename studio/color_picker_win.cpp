/*
 * Runs the modal picker window around a ColorPickerState that lives on pick_color's stack and is
 * reached through the window's user data. pick_color registers the class, creates the window with
 * the state as its creation data, adds the edit and two owner-drawn buttons, disables the owner
 * and then runs run_picker until the window is destroyed. Mouse drags and hex edits both change
 * state.hsv and each feeds the other: a drag rewrites the edit through sync_hex_text, and a valid
 * edit repaints the square. close stores the answer, which pick_color returns once the loop ends.
 */
#include "studio/color_picker.h"

#include <windowsx.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/platform/owned.h"
#include "settings/platform/window_record.h"
#include "studio/color_math.h"
#include "studio/rounded_rect.h"
#include "studio/studio_look.h"
#include "studio/window_frame.h"

namespace orvel {

namespace {

// Creation and both size calculations use this style pair, so the frame sized for a DPI is the
// frame the window really gets.
constexpr DWORD kPickerStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kPickerExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kOwnerOffsetX = 50;
constexpr int kOwnerOffsetY = 48;
// EM_LIMITTEXT caps typed input at the seven characters of "#RRGGBB".
constexpr int kHexChars = 7;
// The swatch sits right of the hex edit, in the same fixed client pixels.
constexpr RECT kSwatch{160, 254, 267, 282};
constexpr int kSquarePixels = kPickerSquareSide * kPickerSquareSide;

// One per run of the picker, on pick_color's stack; the window's user data points here.
struct ColorPickerState {
  PickerHsv hsv;
  HWND owner = nullptr;
  HWND hexEdit = nullptr;
  HWND dialog = nullptr;
  ColorRef result = 0;
  bool accepted = false;
  PickerDrag dragMode = PickerDrag::None;
  bool suppressChange = false;  // set while the picker itself writes the hex edit
  win::UniqueGdiObject backgroundBrush;
  // Holds one 0x00RRGGBB pixel per square cell and is rendered again only when the hue changes.
  std::vector<std::uint32_t> squarePixels;
  float renderedHue = -1.0f;  // the first paint renders the square

  // Passes the current hue so that a grey keeps it.
  void set_from_colorref(ColorRef color) { hsv = picker_hsv_from_colorref(color, hsv.hue); }

  void sync_hex_text() {
    // SetWindowTextW raises EN_CHANGE while it runs; without this flag on_command would parse the
    // text back and reset hsv from the 8-bit colour, moving the markers by the rounding. The
    // picker's own text is always a colour, so "Use color" is enabled again.
    suppressChange = true;
    ::SetWindowTextW(hexEdit, format_hex_color(colorref_from_hsv(hsv)).c_str());
    suppressChange = false;
    ::EnableWindow(::GetDlgItem(dialog, kColorPickerUseButton), TRUE);
    ::InvalidateRect(dialog, nullptr, FALSE);
  }

  // The owner comes back before the picker goes, so that the window manager gives the
  // activation back to it rather than to another program. The posted message wakes the
  // modal loop when the close came as a sent message, which GetMessageW would not
  // return for.
  void close(bool accept, ColorRef color) {
    accepted = accept;
    result = color;
    ::EnableWindow(owner, TRUE);
    ::DestroyWindow(dialog);
    ::PostMessageW(owner, WM_NULL, 0, 0);
  }
};

// Reads the edit into a fixed buffer and parses it; text that is not a colour gives nothing.
std::optional<ColorRef> read_hex_color(HWND edit) {
  wchar_t text[9] = {};  // at most 8 characters: anything longer is no colour anyway
  const int length = ::GetWindowTextW(edit, text, 9);
  // A length of 0 or less gives an empty view, which parses as nothing.
  return parse_hex_color(std::wstring_view(text, static_cast<std::size_t>(std::max(0, length))));
}

// The window whose client area is the fixed layout's, with the frame the system draws
// at that DPI.
SIZE picker_window_size(UINT dpi) {
  RECT r{0, 0, kColorPickerClientWidth, kColorPickerClientHeight};
  // When the per-DPI call fails, the frame comes from AdjustWindowRectEx, which takes no DPI.
  if (!::AdjustWindowRectExForDpi(&r, kPickerStyle, FALSE, kPickerExStyle, dpi)) {
    (void)::AdjustWindowRectEx(&r, kPickerStyle, FALSE, kPickerExStyle);
  }
  return {r.right - r.left, r.bottom - r.top};
}

void paint_picker(ColorPickerState& state) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(state.dialog, &paint);
  if (!dc) return;
  ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(state.backgroundBrush.get()));

  // The stock GUI font is selected only for the three labels and restored before the bitmap and
  // shapes are drawn.
  const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, to_colorref(studio_color::kText));
  const auto label = [dc](int x, int y, std::wstring_view text) {
    ::TextOutW(dc, x, y, text.data(), static_cast<int>(text.size()));
  };
  label(20, 15, L"Saturation / brightness");
  label(241, 15, L"Hue");
  label(20, 262, L"HEX");
  ::SelectObject(dc, oldFont);

  // A render is 43,264 colour conversions, so it runs only when the hue has moved; the -1 start
  // value forces the first one.
  if (state.hsv.hue != state.renderedHue) {
    state.renderedHue = state.hsv.hue;
    // The vector was sized to 208 * 208 in pick_color, which this fixed-extent span relies on.
    render_picker_square(state.hsv.hue,
                         std::span<std::uint32_t, kSquarePixels>(state.squarePixels.data(), kSquarePixels));
  }
  BITMAPINFO bitmap{};
  bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
  bitmap.bmiHeader.biWidth = kPickerSquareSide;
  bitmap.bmiHeader.biHeight = -kPickerSquareSide;  // top-down
  bitmap.bmiHeader.biPlanes = 1;
  bitmap.bmiHeader.biBitCount = 32;
  bitmap.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, kPickerSquareLeft, kPickerSquareTop, kPickerSquareSide, kPickerSquareSide, 0, 0, 0,
                      kPickerSquareSide, state.squarePixels.data(), &bitmap, DIB_RGB_COLORS);

  // DC_BRUSH takes its colour from SetDCBrushColor, so one stock brush paints every strip row and
  // the swatch without creating any brush.
  const auto dcBrush = static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
  for (int row = 0; row < kPickerSquareSide; ++row) {
    ::SetDCBrushColor(dc, hue_strip_color(row));
    // One-pixel rows, each level with the matching row of the square.
    const RECT line{kPickerStripLeft, kPickerSquareTop + row, kPickerStripRight, kPickerSquareTop + row + 1};
    ::FillRect(dc, &line, dcBrush);
  }
  ::SetDCBrushColor(dc, colorref_from_hsv(state.hsv));
  ::FillRect(dc, &kSwatch, dcBrush);

  const PickerMarkers markers = picker_markers(state.hsv);
  // NULL_BRUSH makes Ellipse and Rectangle draw only their white outlines.
  const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  const HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
  ::Ellipse(dc, markers.circleX + 15, markers.circleY + 34, markers.circleX + 26, markers.circleY + 45);
  ::Rectangle(dc, 239, markers.hueY + 37, 269, markers.hueY + 42);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::EndPaint(state.dialog, &paint);
}

void draw_button(const ColorPickerState& state, const DRAWITEMSTRUCT& item) {
  // "Use color" gets the accent face and text; the other button gets the plain face. The panel
  // brush is filled first so the corners outside the rounded shape match the background.
  const bool use = item.CtlID == kColorPickerUseButton;
  const std::uint32_t face = use ? studio_color::kAccent : studio_color::kFace;
  ::FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(state.backgroundBrush.get()));
  paint_rounded_rect(item.hDC, item.rcItem, kButtonRadius, to_colorref(face), to_colorref(face),
                     to_colorref(studio_color::kBorder));
  // Captions are read at up to 31 characters, which holds both labels.
  wchar_t caption[32] = {};
  const int length = ::GetWindowTextW(item.hwndItem, caption, 32);
  RECT text = item.rcItem;
  ::SetBkMode(item.hDC, TRANSPARENT);
  ::SetTextColor(item.hDC, to_colorref(use ? studio_color::kAccentText : studio_color::kText));
  ::DrawTextW(item.hDC, caption, length, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  // The focus rectangle is drawn only when the keyboard focus is on the button.
  if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &item.rcItem);
}

void on_command(ColorPickerState& state, int id, int code) {
  if (id == kColorPickerHexEdit && code == EN_CHANGE) {
    if (state.suppressChange) return;
    // While the text is not a colour, "Use color" is disabled and hsv keeps the last valid colour.
    const std::optional<ColorRef> color = read_hex_color(state.hexEdit);
    ::EnableWindow(::GetDlgItem(state.dialog, kColorPickerUseButton), color ? TRUE : FALSE);
    if (color) {
      state.set_from_colorref(*color);
      ::InvalidateRect(state.dialog, nullptr, FALSE);
    }
  } else if (id == kColorPickerCancelButton && code == BN_CLICKED) {
    // Cancel closes without accepting and leaves result at 0.
    state.close(false, 0);
  } else if (id == kColorPickerUseButton && code == BN_CLICKED) {
    // Enter reaches here too, also while the text is not a colour: then nothing happens.
    if (const std::optional<ColorRef> color = read_hex_color(state.hexEdit)) state.close(true, *color);
  }
}

LRESULT CALLBACK color_picker_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Until window_record yields a state, messages get default handling.
  auto* state = win::window_record<ColorPickerState>(window, message, lParam);
  if (!state) return ::DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCCREATE) {
    // WM_NCCREATE is the earliest point where the handle is known, and pick_color never assigns
    // dialog itself, so later code depends on this step.
    state->dialog = window;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CLOSE:
      // The caption's close button and Alt+F4 close the picker without accepting.
      state->close(false, 0);
      return 0;
    case WM_PAINT:
      paint_picker(*state);
      return 0;
    case WM_ERASEBKGND:
      // paint_picker fills the invalid area itself, so the default erase is claimed and skipped.
      return 1;
    case WM_CTLCOLOREDIT: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, to_colorref(studio_color::kText));
      ::SetBkColor(dc, to_colorref(studio_color::kPanel));
      // The edit is painted with the picker's own panel brush, which the state owns and keeps
      // alive for as long as the window exists.
      return reinterpret_cast<LRESULT>(state->backgroundBrush.get());
    }
    case WM_DRAWITEM:
      // A missing DRAWITEMSTRUCT is ignored; otherwise TRUE reports that the item was drawn.
      if (!lParam) return 0;
      draw_button(*state, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 1;
    case WM_COMMAND:
      on_command(*state, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      // The drag mode is chosen only on button down, and capture keeps mouse moves arriving after
      // the pointer leaves the window. The fallthrough applies the press point as the first drag
      // step.
      state->dragMode = picker_drag_at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (state->dragMode != PickerDrag::None) ::SetCapture(window);
      [[fallthrough]];
    case WM_MOUSEMOVE:
      if (state->dragMode != PickerDrag::None) {
        drag_picker(state->hsv, state->dragMode, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        state->sync_hex_text();
      }
      return 0;
    case WM_LBUTTONUP:
      // Releasing capture raises WM_CAPTURECHANGED, which clears the drag mode; losing capture in
      // any other way ends the drag too.
      if (::GetCapture() == window) ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      state->dragMode = PickerDrag::None;
      return 0;
    case WM_DPICHANGED: {
      // The frame changes with the monitor's DPI; the client area keeps its layout.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      if (!suggested) return 0;
      // Only the suggested position is used; the size is recomputed for the new DPI so that the
      // client area stays 299 x 337.
      const SIZE size = picker_window_size(HIWORD(wParam));
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_USER:
      // Identifies the picker to anyone who sends WM_USER, including dialog navigation's
      // DM_GETDEFID.
      return static_cast<LRESULT>(kColorPickerIdentity);
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool register_picker_class(HINSTANCE module) {
  WNDCLASSW picker{};
  picker.lpfnWndProc = color_picker_proc;
  picker.hInstance = module;
  picker.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  picker.lpszClassName = kColorPickerClass;
  // A class already registered by an earlier run counts as success, so the picker can open again.
  return ::RegisterClassW(&picker) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND create_button(const ColorPickerState& state, HINSTANCE module, const wchar_t* caption, int id, int x, int width) {
  // Both buttons sit at y 295 with height 28; BS_OWNERDRAW sends their painting to draw_button
  // through WM_DRAWITEM.
  const HWND button =
      ::CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x, 295, width, 28,
                        state.dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
  if (button) ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return button;
}

// The modal loop: until the picker is gone. WM_QUIT ends it early and is posted again
// for the caller's loop.
void run_picker(ColorPickerState& state) {
  MSG message{};
  std::optional<int> quit;
  // Loops while the window exists; close's DestroyWindow ends it, and the WM_NULL that close posts
  // wakes GetMessageW for that check.
  while (::IsWindow(state.dialog)) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT's exit code is kept and posted again after cleanup, so the caller's loop still
      // ends.
      quit = static_cast<int>(message.wParam);
      break;
    }
    // -1 means GetMessageW failed; the loop stops instead of spinning.
    if (got == -1) break;
    // Tab between the controls; Enter and Escape reach the buttons 1 and 2.
    if (::IsDialogMessageW(state.dialog, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // After an early exit the window still exists, so it is closed without accepting.
  if (::IsWindow(state.dialog)) state.close(false, 0);
  if (quit) ::PostQuitMessage(*quit);
}

}  // namespace

PickedColor pick_color(HWND owner, ColorRef initial) {
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  // The default PickedColor, colour 0 and not accepted, is the answer when the class cannot be
  // registered.
  if (!register_picker_class(module)) return {};

  ColorPickerState state;
  state.owner = owner;
  // The brush, the pixel buffer and hsv are ready before the window exists, so the first messages
  // and paint find them.
  state.backgroundBrush.reset(::CreateSolidBrush(to_colorref(studio_color::kPanel)));
  state.squarePixels.assign(kSquarePixels, 0);
  state.set_from_colorref(initial);

  RECT ownerRect{};
  ::GetWindowRect(owner, &ownerRect);
  // GetDpiForWindow gives 0 for an invalid owner; 96 DPI is used in that case.
  const UINT dpi = ::GetDpiForWindow(owner);
  const SIZE size = picker_window_size(dpi ? dpi : USER_DEFAULT_SCREEN_DPI);
  // &state goes in as the creation parameter; the window opens 50 x 48 pixels from the owner's
  // top-left corner.
  if (!::CreateWindowExW(kPickerExStyle, kColorPickerClass, L"Orvel color editor", kPickerStyle,
                         ownerRect.left + kOwnerOffsetX, ownerRect.top + kOwnerOffsetY, size.cx, size.cy, owner,
                         nullptr, module, &state)) {
    // The owner has not yet been disabled, so returning here leaves it as it was.
    return {};
  }
  ask_for_dark_frame(state.dialog);

  // The hex edit sits between the HEX label and the swatch, with the control id that on_command
  // matches.
  state.hexEdit = ::CreateWindowExW(
      0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 57, 256, 90, 25, state.dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kColorPickerHexEdit)), module, nullptr);
  // The font and length limit are applied only if the edit was created.
  if (state.hexEdit) {
    ::SendMessageW(state.hexEdit, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    ::SendMessageW(state.hexEdit, EM_LIMITTEXT, kHexChars, 0);
  }
  (void)create_button(state, module, L"Cancel", kColorPickerCancelButton, 91, 82);
  (void)create_button(state, module, L"Use color", kColorPickerUseButton, 180, 87);
  // Writes the initial colour into the edit and enables "Use color"; suppressChange keeps that
  // write from deriving hsv again.
  state.sync_hex_text();

  ::EnableWindow(owner, FALSE);
  ::ShowWindow(state.dialog, SW_SHOW);
  ::SetFocus(state.hexEdit);
  // Returns only after the window is gone; the state must live until then, because the window's
  // user data points at it.
  run_picker(state);

  ::EnableWindow(owner, TRUE);
  ::SetActiveWindow(owner);
  // The owner was enabled and activated again just before this, on every path out of the loop;
  // result and accepted are whatever close last stored.
  return {state.result, state.accepted};
}

}  // namespace orvel
