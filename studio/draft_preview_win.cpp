/*
 * Implements the preview child window. Each WM_PAINT makes or resizes the Direct2D target,
 * advances the demo frame and draws the draft with the scene renderer, falling back to a black
 * panel with a text when any step fails. A press picks a bar-area drag, a media-widget drag or a
 * demo button according to the page's edit mode. Moves during a drag write the new numbers into
 * the main window's value edits and validate them with read_controls, so the draft changes only
 * through the controls. Any loss of mouse capture ends the drag.
 */
#include "studio/draft_preview.h"

#include <d2d1.h>
#include <d2d1helper.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>

#include "studio/page_tables.h"
#include "studio/preview_geometry.h"
#include "studio/preview_geometry_demo.h"
#include "studio/studio_app.h"
#include "studio/studio_pages.h"
#include "studio/studio_window.h"

namespace orvel {

namespace {

constexpr wchar_t kUnavailableText[] = L"Preview is temporarily unavailable.";

std::int64_t steady_now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct ClientSize {
  int width = 0;
  int height = 0;
};

ClientSize client_size(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// Creates the target and the renderer resources on first use or after show_unavailable dropped
// them, then resizes only when the client size differs from the target's pixel size.
bool ensure_target(StudioApp& app, HWND window, UINT32 width, UINT32 height) {
  if (!app.previewTarget) {
    // 96 DPI: one unit is one pixel, as the renderer's geometry expects.
    const D2D1_RENDER_TARGET_PROPERTIES properties =
        D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(), 96.0f, 96.0f);
    const D2D1_HWND_RENDER_TARGET_PROPERTIES hwnd =
        D2D1::HwndRenderTargetProperties(window, D2D1::SizeU(width, height), D2D1_PRESENT_OPTIONS_IMMEDIATELY);
    if (FAILED(app.d2dFactory->CreateHwndRenderTarget(&properties, &hwnd, &app.previewTarget))) return false;
    // When the resources fail, the target is kept; paint then calls show_unavailable, which resets
    // both.
    if (!app.previewRenderer.create_resources(app.previewTarget.Get(), app.d2dFactory.Get())) return false;
  }
  const D2D1_SIZE_U size = app.previewTarget->GetPixelSize();
  if (size.width == width && size.height == height) return true;
  const D2D1_SIZE_U wanted = D2D1::SizeU(width, height);
  return SUCCEEDED(app.previewTarget->Resize(&wanted));
}

bool draw_preview(StudioApp& app, HWND window, int width, int height) {
  if (!app.d2dFactory) return false;
  if (!ensure_target(app, window, static_cast<UINT32>(width), static_cast<UINT32>(height))) return false;

  const WallpaperSettings& draft = app.draft;
  const PreviewFrame frame = advance_preview_frame(app.demo, steady_now_ns(), app.previewTimeBaseNs, draft);
  // Dynamic colour draws with the session palette; otherwise the draft's gradient preset index is
  // used.
  const std::uint32_t palette = draft.look.Dynamic == 1 ? app.sessionPalette : draft.look.Gradient;
  // The bar-area overlay is drawn only while the page edits the bar area.
  const std::uint8_t overlay = preview_edit_mode(app.page, draft) == PreviewEditMode::BarArea ? 1 : 0;
  const HRESULT hr = app.previewRenderer.draw_scene(
      draft, palette, frame.levels, D2D1::SizeF(static_cast<float>(width), static_cast<float>(height)), overlay,
      draft.widget, preview_track(draft, app.playerKind), frame.discAngle, demo_playback_state(app.demo, draft));
  // A failing HRESULT (negative) counts as not drawn.
  return hr >= 0;
}

// The target and the renderer's resources are dropped; the next paint makes them anew.
void show_unavailable(StudioApp& app, HWND window, HDC dc) {
  app.previewRenderer = SceneRenderer{};
  app.previewTarget.Reset();
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  const HGDIOBJ oldFont = app.bodyFont ? ::SelectObject(dc, app.bodyFont.get()) : nullptr;
  ::SetTextColor(dc, RGB(255, 255, 255));
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, kUnavailableText, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (oldFont) ::SelectObject(dc, oldFont);
}

void paint(StudioApp& app, HWND window) {
  PAINTSTRUCT ps{};
  const HDC dc = ::BeginPaint(window, &ps);
  const ClientSize size = client_size(window);
  // Sizes are clamped to at least 1 pixel, so a collapsed window still asks for a non-zero target.
  const bool drawn = draw_preview(app, window, std::max(1, size.width), std::max(1, size.height));
  if (!drawn) show_unavailable(app, window, dc);
  ::EndPaint(window, &ps);
  // Without animation nothing else may repaint soon, and a lost device is usually back
  // for the next paint: ask for one. A failure right after it waits for the next change,
  // so a device that stays gone does not keep the thread painting.
  if (drawn) {
    app.previewRetryAsked = false;
  } else if (!app.previewRetryAsked) {
    app.previewRetryAsked = true;
    ::InvalidateRect(window, nullptr, FALSE);
  }
}

void press(StudioApp& app, HWND window, int x, int y) {
  const ClientSize size = client_size(window);
  switch (preview_edit_mode(app.page, app.draft)) {
    case PreviewEditMode::BarArea:
      app.drag = press_bar_area(x, y, size.width, size.height, app.dpi, app.draft.bars);
      // Capture is taken only when the press hit something draggable (mode not 0).
      if (app.drag.mode != 0) ::SetCapture(window);
      break;
    case PreviewEditMode::MediaWidget: {
      const WidgetPressResult hit =
          press_media_widget(x, y, size.width, size.height, app.draft, demo_playback_state(app.demo, app.draft));
      switch (hit.hit) {
        // The check box is set to the opposite of the current animation state, then a BN_CLICKED
        // WM_COMMAND lets the main window run its usual handler.
        case WidgetPress::PlayPause:
          // As if the user had clicked "Animate demo".
          ::CheckDlgButton(app.mainWindow, kAnimateDemoCheck, app.demo.animate ? BST_UNCHECKED : BST_CHECKED);
          ::SendMessageW(app.mainWindow, WM_COMMAND, MAKEWPARAM(kAnimateDemoCheck, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(app.mainWindow, kAnimateDemoCheck)));
          break;
        case WidgetPress::Previous:
        case WidgetPress::Next:
          // Next when the Next button was hit, previous otherwise; the repaint shows the new song.
          press_demo_song(app.demo, hit.hit == WidgetPress::Next);
          ::InvalidateRect(window, nullptr, FALSE);
          break;
        case WidgetPress::Widget:
          // Starts from a cleared drag with kDragMediaWidget as its mode; the grab offsets are
          // passed to drag_media_widget on every move.
          app.drag = BarAreaDrag{};
          app.drag.mode = kDragMediaWidget;
          app.grabDx = hit.grabDx;
          app.grabDy = hit.grabDy;
          ::SetCapture(window);
          ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
          break;
        case WidgetPress::None:
          break;
      }
      break;
    }
    case PreviewEditMode::None:
      break;
  }
}

void set_number(const StudioApp& app, int id, std::int32_t value) {
  ::SetDlgItemInt(app.mainWindow, id, static_cast<UINT>(value), FALSE);
}

// The drag goes through the value edits, as if typed, and is validated once; a move
// that would write what the last one wrote does nothing.
void drag_to(StudioApp& app, HWND window, int x, int y) {
  // Mode 0 means no drag, so hovering without a press does nothing.
  if (app.drag.mode == 0) return;
  const ClientSize size = client_size(window);
  if (app.drag.mode == kDragMediaWidget) {
    const CoverPosition at = drag_media_widget(x, y, app.grabDx, app.grabDy, size.width, size.height);
    if (!drag_move_writes(app.drag, at)) return;
    // Suggested position is unchecked so read_control_values does not lock the cover rows; loading
    // stays 1 while the edits are written and is back to 0 before the single read_controls.
    app.loading = 1;
    ::CheckDlgButton(app.mainWindow, kSuggestedPositionCheck, BST_UNCHECKED);
    set_number(app, value_edit_id(kCoverXRow), at.x);
    set_number(app, value_edit_id(kCoverYRow), at.y);
  } else {
    const BarEdges edges = drag_bar_edges(app.drag, x, y, size.width, size.height);
    if (!drag_move_writes(app.drag, edges)) return;
    app.loading = 1;
    // Rows kBarLeftRow to kBarLeftRow + 3 hold left, right, top and bottom, in that order.
    set_number(app, value_edit_id(kBarLeftRow), edges.left);
    set_number(app, value_edit_id(kBarLeftRow + 1), edges.right);
    set_number(app, value_edit_id(kBarLeftRow + 2), edges.top);
    set_number(app, value_edit_id(kBarLeftRow + 3), edges.bottom);
  }
  app.loading = 0;
  // The preview repaints only when the new values passed validation.
  if (read_controls(app)) ::InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

void start_preview(StudioApp& app) {
  app.previewTimeBaseNs = steady_now_ns();
  (void)::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                            reinterpret_cast<void**>(app.d2dFactory.ReleaseAndGetAddressOf()));
}

void update_animation_timer(StudioApp& app) {
  if (!app.mainWindow) return;
  // SetTimer with the same id replaces a running timer, so repeated calls never stack timers.
  if (app.demo.animate && !::IsIconic(app.mainWindow)) {
    ::SetTimer(app.mainWindow, kPreviewTimer, kPreviewFrameMs, nullptr);
  } else {
    ::KillTimer(app.mainWindow, kPreviewTimer);
  }
}

void toggle_animate_demo(StudioApp& app) {
  // The animation follows the check box's state rather than toggling app.demo.animate.
  set_demo_animation(app.demo, ::IsDlgButtonChecked(app.mainWindow, kAnimateDemoCheck) == BST_CHECKED);
  update_animation_timer(app);
  if (app.previewWindow) ::InvalidateRect(app.previewWindow, nullptr, FALSE);
}

LRESULT CALLBACK preview_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  StudioApp* const app = bound_studio_app(window, message, lParam);
  // Messages that arrive before the app is bound go to the default procedure.
  if (!app) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    // Erasing is skipped because each paint fills the whole client area.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(*app, window);
      return 0;
    case WM_LBUTTONDOWN:
      press(*app, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSEMOVE:
      drag_to(*app, window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_LBUTTONUP:
      // Releasing capture sends WM_CAPTURECHANGED, which ends the drag.
      if (::GetCapture() == window) ::ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      // Any loss of capture, including to another window, ends the drag.
      app->drag.mode = 0;
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace orvel
