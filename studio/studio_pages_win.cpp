/*
 * Builds the studio's page controls from the page tables and moves values between them and the
 * draft. Controls are made once and recorded in app.pageControls in table order, which layout and
 * show_page rely on. load_controls writes the draft into the controls while app.loading is set, so
 * their notifications are ignored. read_controls then gathers every control into ControlValues and
 * validates them against the draft. On success it replaces the draft, enables Apply and reports
 * pending edits; on failure it leaves the draft as it was.
 */
#include "studio/studio_pages.h"

#include <commctrl.h>

#include <string>
#include <string_view>

#include "studio/control_values.h"
#include "studio/draft_model.h"
#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/studio_drawing.h"
#include "studio/update_server_rules.h"
#include "studio/window_text.h"

namespace orvel {

namespace {

// Owner-drawn fixed-height lists that still keep their strings, so the painting code can read each
// item's text.
constexpr DWORD kComboStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
constexpr int kUpdateServerLimit = 100;

HWND control(const StudioApp& app, int id) { return ::GetDlgItem(app.mainWindow, id); }

// Skips SetWindowTextW when the text is already there, which spares the control a needless
// repaint.
void set_text_if_changed(HWND window, std::wstring_view text) {
  if (window && window_text(window) != text) ::SetWindowTextW(window, std::wstring(text).c_str());
}

// Each slider row makes three controls in one row: a label at x 0, a numeric edit and a trackbar.
// Their ids come from the row index k, so value_edit_id(k) and slider_id(k) stay paired.
void add_slider_rows(StudioApp& app) {
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    const SliderSpec& row = kSliders[k];
    const std::wstring label(row.label);
    (void)add_page_control(app, row.page, row.row, 0, kSliderLabelWidth, L"STATIC", label.c_str(), kNoId,
                           SS_CENTERIMAGE, kSliderLabelHeight);
    const HWND edit = add_page_control(app, row.page, row.row, kValueEditX, kValueEditWidth, L"EDIT", L"",
                                       value_edit_id(k), WS_TABSTOP | ES_NUMBER | ES_RIGHT, kValueEditHeight);
    // EM_LIMITTEXT caps how many characters the user can type into the value edit.
    if (edit) ::SendMessageW(edit, EM_LIMITTEXT, kValueEditLimit, 0);
    const HWND slider = add_page_control(app, row.page, row.row, kTrackbarX, kTrackbarWidth, TRACKBAR_CLASSW, L"",
                                         slider_id(k), WS_TABSTOP | TBS_NOTICKS, kTrackbarHeight);
    // The trackbar's range is the setting key's own minimum and maximum, so the slider cannot move
    // outside what that setting allows.
    if (slider) {
      const SettingKey& key = slider_key(k);
      ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, static_cast<LPARAM>(key.min));
      ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(key.max));
    }
  }
}

// Maps each table kind to a window class and style. Each control goes through add_page_control, so
// it gets a place in the page-control list. SliderRows adds the rows of every slider instead of
// one control.
void add_control(StudioApp& app, const ControlSpec& c) {
  const std::wstring text(c.text);
  const auto add = [&](const wchar_t* className, DWORD style) {
    return add_page_control(app, c.page, c.row, c.x, c.width, className, text.c_str(), c.id, style, c.height);
  };
  switch (c.kind) {
    case ControlKind::Label:
      (void)add(L"STATIC", SS_CENTERIMAGE);
      break;
    case ControlKind::Note:
      (void)add(L"STATIC", 0);
      break;
    case ControlKind::GradientPreview:
      (void)add(L"STATIC", SS_OWNERDRAW);
      break;
    case ControlKind::Checkbox:
      (void)add(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP);
      break;
    case ControlKind::Button:
      (void)add(L"BUTTON", WS_TABSTOP);
      break;
    case ControlKind::Combo:
      // Items are added in table order, so a combo selection index is the position in c.items.
      if (const HWND combo = add(L"COMBOBOX", kComboStyle)) {
        for (const std::wstring_view item : c.items) {
          ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::wstring(item).c_str()));
        }
      }
      break;
    case ControlKind::Edit:
      if (const HWND edit = add(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL)) {
        ::SendMessageW(edit, EM_LIMITTEXT, kUpdateServerLimit, 0);
        ::SendMessageW(edit, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(update_server_cue_banner().c_str()));
      }
      break;
    case ControlKind::SliderRows:
      add_slider_rows(app);
      break;
  }
}

void select(const StudioApp& app, int id, int index) {
  ::SendDlgItemMessageW(app.mainWindow, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Gathers the raw state of every control for validation: combo indices (-1 when none is selected),
// one flag per draft check box, and the value edits' text.
ControlValues values_in_controls(const StudioApp& app) {
  ControlValues v;
  v.style = combo_selection(app, kStyleCombo);
  v.colorMode = combo_selection(app, kColorModeCombo);
  v.preset = combo_selection(app, kPresetCombo);
  v.direction = combo_selection(app, kDirectionCombo);
  v.widgetStyle = combo_selection(app, kWidgetStyleCombo);
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) {
    v.checks[i] = ::IsDlgButtonChecked(app.mainWindow, kDraftCheckboxes[i].id) == BST_CHECKED;
  }
  // The whole text: a pasted long number must not be cut into a valid one.
  for (std::size_t k = 0; k < kSliderCount; ++k) v.values[k] = window_text(control(app, value_edit_id(k)));
  return v;
}

// Pushes the reading's results back into the controls: enabled states, the gradient-from button's
// label and slider positions. A slider is moved only when its position differs, and a slider with
// no value stays where it is.
void apply_reading(StudioApp& app, const ControlReading& r) {
  for (const EnabledState& e : r.enabled) ::EnableWindow(control(app, e.id), e.enabled ? TRUE : FALSE);
  if (r.gradientFromLabel) set_text_if_changed(control(app, kGradientFromButton), *r.gradientFromLabel);
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    if (!r.sliderValues[k]) continue;
    const HWND slider = control(app, slider_id(k));
    const auto value = static_cast<LPARAM>(*r.sliderValues[k]);
    if (::SendMessageW(slider, TBM_GETPOS, 0, 0) != value) ::SendMessageW(slider, TBM_SETPOS, TRUE, value);
  }
}

}  // namespace

int combo_selection(const StudioApp& app, int id) {
  return static_cast<int>(::SendDlgItemMessageW(app.mainWindow, id, CB_GETCURSEL, 0, 0));
}

// The app pointer goes to CreateWindowExW as creation data and, for push buttons, to the hover
// subclass as reference data; the check box and combo subclasses get 0.
HWND create_child(StudioApp& app, const wchar_t* className, const wchar_t* text, int id, DWORD style) {
  const std::wstring_view name(className);
  const bool button = name == L"BUTTON";
  // BS_AUTOCHECKBOX is the only button type kept; every other BUTTON becomes BS_OWNERDRAW below.
  const bool checkbox = button && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
  // Every push button is drawn by the studio.
  if (button && !checkbox) style = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
  // Made at (0, 0) with zero size; layout_controls gives it its place later.
  const HWND window = ::CreateWindowExW(0, className, text, style | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, app.mainWindow,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app.instance, &app);
  if (!window) return nullptr;
  if (checkbox) {
    (void)::SetWindowSubclass(window, checkbox_paint_proc, kSubclassId, 0);
  } else if (button) {
    (void)::SetWindowSubclass(window, button_hover_proc, kSubclassId, reinterpret_cast<DWORD_PTR>(&app));
  } else if (name == L"COMBOBOX") {
    (void)::SetWindowSubclass(window, combo_paint_proc, kSubclassId, 0);
  }
  return window;
}

HWND add_page_control(StudioApp& app, int page, int row, int x, int width, const wchar_t* className,
                      const wchar_t* text, int id, DWORD style, int height) {
  const HWND window = create_child(app, className, text, id, style);
  // A control that could not be made keeps its place in the list, so the list and the
  // tables stay in step; moving or showing a null window does nothing.
  app.pageControls.push_back({window, page, row, x, width, height});
  return window;
}

// The tabs are not recorded in pageControls; layout finds them by id from kFirstTab onwards.
void create_page_controls(StudioApp& app) {
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    const std::wstring label(kTabs[i].label);
    (void)create_child(app, L"BUTTON", label.c_str(), kFirstTab + static_cast<int>(i), WS_TABSTOP);
  }
  for (const ControlSpec& c : page_control_specs()) add_control(app, c);
}

void load_controls(StudioApp& app) {
  // While app.loading is set, dispatch_command and on_slider_moved ignore the notifications that
  // setting the controls sends.
  app.loading = 1;
  const ControlValues v = control_values_for(app.draft);
  select(app, kStyleCombo, v.style);
  // The settings page has its own style combo, kept at the same selection as the main one.
  select(app, kSettingsStyleCombo, v.style);
  select(app, kColorModeCombo, v.colorMode);
  select(app, kPresetCombo, v.preset);
  select(app, kDirectionCombo, v.direction);
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) {
    ::CheckDlgButton(app.mainWindow, kDraftCheckboxes[i].id, v.checks[i] ? BST_CHECKED : BST_UNCHECKED);
  }
  select(app, kWidgetStyleCombo, v.widgetStyle);
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    ::SetDlgItemTextW(app.mainWindow, value_edit_id(k), v.values[k].c_str());
  }
  // Loading is cleared before the read-back, which sets the sliders and enabled states from the
  // values just written.
  app.loading = 0;
  (void)read_controls(app);
  show_page(app);
}

bool read_controls(StudioApp& app) {
  // Validation works on a copy: r.draft is taken only when r.ok, so a failed reading leaves
  // app.draft untouched.
  const ControlReading r = read_control_values(values_in_controls(app), app.draft);
  apply_reading(app, r);
  if (!r.ok) {
    ::EnableWindow(control(app, kApplyButton), FALSE);
    show_status(app, r.message);
    return false;
  }
  // The style is compared before the draft is replaced. A style change while the settings page is
  // shown runs show_page again, since that page shows the section for the draft's style.
  const bool styleChanged = r.draft.look.Style != app.draft.look.Style;
  app.draft = r.draft;
  store_draft_in_slot(app);
  if (styleChanged && app.page == kOrvelSettingsPage) show_page(app);
  ::InvalidateRect(control(app, kGradientRangePreview), nullptr, FALSE);
  ::EnableWindow(control(app, kApplyButton), TRUE);
  show_status(app, std::wstring(pending_edits_text(app.draft, app.saved)));
  return true;
}

// Each recorded control is shown or hidden by its own page, the current page and the draft's
// style. Null entries, kept only to hold table order, are skipped.
void show_page(StudioApp& app) {
  for (const PageControl& c : app.pageControls) {
    if (!c.window) continue;
    ::ShowWindow(c.window, page_control_shown(c.page, app.page, app.draft.look.Style) ? SW_SHOW : SW_HIDE);
  }
  // The active tab is drawn accented.
  for (int i = 0; i < kPageCount; ++i) ::InvalidateRect(control(app, kFirstTab + i), nullptr, FALSE);
  refresh_hint(app);
}

void refresh_hint(StudioApp& app) {
  // Both windows are checked, so this does nothing for a window not yet made or already forgotten.
  if (app.previewHint) {
    ::SetWindowTextW(app.previewHint, std::wstring(preview_hint_text(app.page, app.draft)).c_str());
  }
  if (app.previewWindow) ::InvalidateRect(app.previewWindow, nullptr, FALSE);
}

}  // namespace orvel
