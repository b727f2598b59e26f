/*
 * Drives the studio's main window. The window procedure ties each message to the StudioApp and
 * routes WM_COMMAND through classify_command to the page, pack, colour and update actions. Size
 * and DPI changes become a fresh layout_studio pass that moves every child. Fonts are remade on a
 * DPI change, and the preview's rounded region only when its size or the DPI changes. The drafts
 * are saved on WM_DESTROY and at session end, and WM_NCDESTROY clears the stored handles so later
 * calls find nulls rather than dead handles.
 */
#include "studio/studio_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/widget_title.h"
#include "settings/browser_host_registration.h"
#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "studio/color_picker.h"
#include "studio/draft_model.h"
#include "studio/draft_preview.h"
#include "studio/engine_status.h"
#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/studio_commands.h"
#include "studio/studio_drawing.h"
#include "studio/studio_layout.h"
#include "studio/studio_packs.h"
#include "studio/studio_pages.h"
#include "studio/update_actions.h"

namespace orvel {

// The command classifier uses its own notification constants; this pins them to the Win32 codes
// WM_COMMAND carries.
static_assert(kClicked == BN_CLICKED && kSelectionChanged == CBN_SELCHANGE && kEditChanged == EN_CHANGE);

namespace {

// A null handle is skipped, so a control that could not be made does not stop the layout.
void move(HWND window, const PixelRect& r) {
  if (window) ::MoveWindow(window, r.x, r.y, r.width, r.height, TRUE);
}

// The region is keyed by the preview's 96-DPI size and the DPI. When none of the three has changed
// the existing region stays, so a resize that keeps the preview's size makes no new region.
void update_preview_region(StudioApp& app, const StudioLayout& layout) {
  if (layout.previewWidth == app.previewRegionWidth && layout.previewHeight == app.previewRegionHeight &&
      app.dpi == app.previewRegionDpi) {
    return;
  }
  const int corner = preview_corner(app.dpi);
  // The region is one pixel larger each way because a GDI region leaves out its right and bottom
  // edges.
  const HRGN region = ::CreateRoundRectRgn(0, 0, layout.preview.width + 1, layout.preview.height + 1, corner, corner);
  // The window owns the region once SetWindowRgn accepts it.
  if (region && !::SetWindowRgn(app.previewWindow, region, TRUE)) ::DeleteObject(region);
  // The key is stored even when no region was made, so a new attempt waits until the size or the
  // DPI changes.
  app.previewRegionWidth = layout.previewWidth;
  app.previewRegionHeight = layout.previewHeight;
  app.previewRegionDpi = app.dpi;
}

// Any enumerated font means the family exists; returning 0 stops the enumeration at the first
// match.
int CALLBACK font_found_proc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// A family GDI has: the body font's own, else a common one, else the system's choice
// (an empty name), so the studio's text never silently disappears.
std::wstring body_font_family() {
  // One screen DC serves every existence check and is released after the choice.
  const HDC screen = ::GetDC(nullptr);
  const auto exists = [screen](std::wstring_view family) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed name stays NUL-terminated.
    family.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    ::EnumFontFamiliesExW(screen, &query, font_found_proc, reinterpret_cast<LPARAM>(&found), 0);
    return found;
  };
  std::wstring family =
      choose_font_family(kTitleFonts[static_cast<std::size_t>(TitleFont::Sans)], exists, [] { return std::wstring(); });
  ::ReleaseDC(nullptr, screen);
  return family;
}

HFONT make_font(int pixelHeight, int weight, const std::wstring& family) {
  // A negative height asks for a character height in pixels rather than a cell height.
  return ::CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str());
}

// Sent to every descendant with repaint FALSE; the caller repaints afterwards.
BOOL CALLBACK set_font_proc(HWND child, LPARAM font) {
  ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

std::wstring privacy_terms_path() { return containing_folder(module_path()) + L"Music-Privacy.txt"; }

void set_up_web_audio(StudioApp& app) {
  if (!register_browser_host()) {
    show_status(app, L"Web audio setup failed. Check music consent and the Orvel installation.");
    return;
  }
  ::MessageBoxW(app.mainWindow,
                L"Web audio is ready. Use Get Edge extension to install Orvel Wallpaper Web Audio from Microsoft "
                L"Edge Add-ons. Play audio in a supported tab, then click the extension icon in Edge.",
                L"Orvel web audio", MB_ICONINFORMATION);
}

// The tab's page comes from kTabs by the id's offset from kFirstTab. Clicking the current tab does
// nothing; any other tab shows its page and polls the engine status at once.
void select_tab(StudioApp& app, int id) {
  const int page = kTabs[static_cast<std::size_t>(id - kFirstTab)].page;
  if (page == app.page) return;
  app.page = page;
  show_page(app);
  poll_engine_status(app);
}

// A cancelled picker changes nothing; an accepted colour goes into the draft, which the
// controls then validate (and so store in its style's slot).
void pick_draft_color(StudioApp& app, StudioCommand command) {
  // draft_color_of gives the draft field the command edits, or null for any other command.
  const ColorRef* field = draft_color_of(app.draft, command);
  if (!field) return;
  const PickedColor picked = pick_color(app.mainWindow, *field);
  // The studio may have been closed under the picker.
  if (!picked.accepted || !app.mainWindow) return;
  *draft_color_of(app.draft, command) = picked.color;
  (void)read_controls(app);
  if (app.previewWindow) ::InvalidateRect(app.previewWindow, nullptr, FALSE);
}

void dispatch_command(StudioApp& app, int id, int code) {
  // Notifications that arrive while load_controls fills the controls, or before the preview window
  // exists, are dropped.
  if (app.loading || !app.previewWindow) return;
  const StudioCommand command = classify_command(id, code);
  switch (command) {
    case StudioCommand::SelectTab:
      select_tab(app, id);
      break;
    case StudioCommand::SwitchStyle:
      switch_style(app, combo_selection(app, id));
      break;
    case StudioCommand::ResetVisualDefaults:
      reset_visual_defaults(app);
      break;
    case StudioCommand::ToggleAnimateDemo:
      toggle_animate_demo(app);
      break;
    case StudioCommand::RevertDraft:
      // Revert copies the saved settings into the draft and reloads every control from it.
      app.draft = app.saved;
      load_controls(app);
      break;
    case StudioCommand::ApplyDraft:
      apply_draft(app);
      break;
    case StudioCommand::Validate:
      // The hint is refreshed only for an accepted draft; a rejected one keeps the previous hint.
      if (read_controls(app)) refresh_hint(app);
      break;
    case StudioCommand::ValidateAndPoll:
      // The session palette is asked only while the draft is in the dynamic mode.
      if (read_controls(app)) {
        refresh_hint(app);
        poll_engine_status(app);
      }
      break;
    case StudioCommand::OpenPrivacyTerms:
      open_with_shell(app, privacy_terms_path(), L"Open Music-Privacy.txt in the Orvel installation folder.");
      break;
    case StudioCommand::OpenAddOnStore:
      open_with_shell(app, add_on_store_target(),
                      L"Open Microsoft Edge Add-ons and search for Orvel Wallpaper Web Audio.");
      break;
    case StudioCommand::PickGradientFrom:
    case StudioCommand::PickGradientTo:
    case StudioCommand::PickBackground:
    case StudioCommand::PickGlowColor:
      pick_draft_color(app, command);
      break;
    case StudioCommand::LoadPack:
      load_selected_pack(app);
      break;
    case StudioCommand::ImportPack:
      import_pack(app);
      break;
    case StudioCommand::ExportPack:
      export_pack(app);
      break;
    case StudioCommand::OpenReleases:
      open_releases_page(app);
      break;
    case StudioCommand::CheckForUpdates:
      check_for_updates(app);
      break;
    case StudioCommand::SetUpWebAudio:
      set_up_web_audio(app);
      break;
    default:
      break;
  }
}

// The slider writes its position into its paired edit, whose id lies at the same offset from
// kFirstValueEdit as the slider's from kFirstSlider; the third slider fills the third value edit.
void on_slider_moved(StudioApp& app, HWND slider) {
  if (app.loading || !slider) return;
  const int id = ::GetDlgCtrlID(slider);
  if (!is_slider(id)) return;
  const auto position = static_cast<UINT>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
  // The edit's change notification validates the draft.
  ::SetDlgItemInt(app.mainWindow, id - kFirstSlider + kFirstValueEdit, position, FALSE);
}

void on_dpi_changed(StudioApp& app, WPARAM wParam, const RECT* suggested) {
  // The new DPI is in the low word; the suggested rectangle keeps the window the same apparent
  // size on the new monitor.
  app.dpi = LOWORD(wParam);
  if (suggested) {
    ::SetWindowPos(app.mainWindow, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Before the title static exists only the DPI is kept, for the layout that follows creation.
  if (!app.titleStatic) return;
  // Fonts come first so the combo items can be resized for them, then the layout for the new size.
  create_fonts(app);
  resize_combo_items(app);
  layout_controls(app);
}

void on_timer(StudioApp& app, WPARAM id) {
  switch (id) {
    case kPreviewTimer:
      if (app.previewWindow) ::InvalidateRect(app.previewWindow, nullptr, FALSE);
      break;
    case kStatusPollTimer:
      // Polling pauses while the window is minimised, though the timer keeps running.
      if (!::IsIconic(app.mainWindow)) poll_engine_status(app);
      break;
    case kStyleDraftsTimer:
      save_style_drafts(app);
      break;
    default:
      break;
  }
}

// Clears every stored handle so code that runs after WM_NCDESTROY, such as pick_draft_color
// returning from its dialog, sees null.
void forget_windows(StudioApp& app) {
  app.mainWindow = app.titleStatic = app.subtitleStatic = app.previewCaption = app.displaySizeLabel = nullptr;
  app.previewWindow = app.previewHint = app.engineStatus = app.statusLine = app.hoveredButton = nullptr;
  for (PageControl& c : app.pageControls) c.window = nullptr;
}

}  // namespace

// layout_studio works on plain PagePlace values built from pageControls in list order, and its
// pageControls result is read back by the same index.
void layout_controls(StudioApp& app) {
  if (!app.titleStatic) return;
  RECT client{};
  ::GetClientRect(app.mainWindow, &client);
  std::vector<PagePlace> places;
  places.reserve(app.pageControls.size());
  for (const PageControl& c : app.pageControls) places.push_back({c.row, c.x, c.width, c.height});
  const StudioLayout layout = layout_studio(
      {client.right - client.left, client.bottom - client.top, app.dpi, app.displayWidth, app.displayHeight, places});

  move(app.titleStatic, layout.title);
  move(app.subtitleStatic, layout.subtitle);
  for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
    move(::GetDlgItem(app.mainWindow, kFirstTab + static_cast<int>(i)), layout.tabs[i]);
  }
  for (std::size_t i = 0; i < app.pageControls.size(); ++i) move(app.pageControls[i].window, layout.pageControls[i]);
  move(app.previewCaption, layout.previewCaption);
  move(app.displaySizeLabel, layout.displaySizeLabel);
  // The display size text is rewritten on each layout, so a new display size shows after the next
  // resize or DPI change.
  if (app.displaySizeLabel) {
    ::SetWindowTextW(app.displaySizeLabel, display_size_text(app.displayWidth, app.displayHeight).c_str());
  }
  move(app.previewWindow, layout.preview);
  // The rounded region is updated only when a preview window exists, after it has been moved.
  if (app.previewWindow) update_preview_region(app, layout);
  move(::GetDlgItem(app.mainWindow, kAnimateDemoCheck), layout.animateDemo);
  move(app.previewHint, layout.previewHint);
  move(app.engineStatus, layout.engineStatus);
  move(app.statusLine, layout.statusLine);
  move(::GetDlgItem(app.mainWindow, kRevertButton), layout.revertButton);
  move(::GetDlgItem(app.mainWindow, kApplyButton), layout.applyButton);
  ::InvalidateRect(app.mainWindow, nullptr, FALSE);
}

void create_fonts(StudioApp& app) {
  const std::wstring family = body_font_family();
  // Body text at 15 units and the title at 30 units semibold, both scaled by the current DPI and
  // in the same family.
  win::UniqueGdiObject body(make_font(scale_to_dpi(15, app.dpi), FW_NORMAL, family));
  win::UniqueGdiObject title(make_font(scale_to_dpi(30, app.dpi), FW_SEMIBOLD, family));
  ::EnumChildWindows(app.mainWindow, set_font_proc, reinterpret_cast<LPARAM>(body.get()));
  if (app.titleStatic) ::SendMessageW(app.titleStatic, WM_SETFONT, reinterpret_cast<WPARAM>(title.get()), TRUE);
  // The old fonts are deleted only now that no control uses them.
  app.bodyFont = std::move(body);
  app.titleFont = std::move(title);
}

LRESULT CALLBACK studio_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // With no bound StudioApp the message goes straight to the default procedure.
  StudioApp* const app = bound_studio_app(window, message, lParam);
  if (!app) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      // Falls through to DefWindowProcW, which WM_NCCREATE needs for creation to go on.
      app->mainWindow = window;
      break;
    case WM_NCDESTROY:
      forget_windows(*app);
      break;
    case WM_DESTROY:
      // The drafts are saved before the timers are killed and the message loop is told to quit.
      save_style_drafts(*app);
      ::KillTimer(window, kPreviewTimer);
      ::KillTimer(window, kStatusPollTimer);
      ::PostQuitMessage(0);
      return 0;
    case WM_QUERYENDSESSION:
      // Sign-out and shut-down end the studio without WM_CLOSE, possibly before the
      // drafts' 500 ms save timer fires.
      save_style_drafts(*app);
      return TRUE;
    case WM_ENDSESSION:
      // A nonzero wParam means the session really ends.
      if (wParam) save_style_drafts(*app);
      return 0;
    case WM_SIZE:
      // WM_SIZE during creation arrives before the title static exists. A minimised window skips
      // the layout, but the animation timer is still updated.
      if (!app->titleStatic) return 0;
      if (wParam != SIZE_MINIMIZED) layout_controls(*app);
      update_animation_timer(*app);
      return 0;
    case WM_TIMER:
      on_timer(*app, wParam);
      return 0;
    case WM_DISPLAYCHANGE:
      if (app->previewWindow) poll_engine_status(*app);
      return 0;
    case WM_PAINT:
      paint_studio_window(*app);
      return 0;
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, so the default erase does not paint over the
      // window before WM_PAINT.
      return 1;
    case WM_GETMINMAXINFO: {
      const PixelSize smallest = minimum_window_size(app->dpi);
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // The minimum track size follows the current DPI, so it grows on a high-DPI monitor.
      info->ptMinTrackSize = POINT{smallest.width, smallest.height};
      return 0;
    }
    case WM_MEASUREITEM:
      // A request measure_owner_item does not handle goes to the default procedure.
      if (lParam && measure_owner_item(*app, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_DRAWITEM:
      return lParam && draw_owner_item(*app, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? 1 : 0;
    case WM_NOTIFY: {
      if (!lParam) return 0;
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Only the trackbars' custom draw is handled; other notifications go to the default
      // procedure.
      if (header->code == NM_CUSTOMDRAW && is_slider(static_cast<int>(header->idFrom))) {
        return draw_slider(*app, *reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
      }
      break;
    }
    case WM_COMMAND:
      // LOWORD is the control id, HIWORD the notification code.
      dispatch_command(*app, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_HSCROLL:
      // Trackbars report movement as WM_HSCROLL with their own handle in lParam.
      on_slider_moved(*app, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(
          control_colors(*app, message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DPICHANGED:
      on_dpi_changed(*app, wParam, reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_USER:
      return static_cast<LRESULT>(kStudioWindowIdentity);
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace orvel
