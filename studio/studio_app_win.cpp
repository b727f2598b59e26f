/*
 * Sets up and runs the studio's main window. StudioApp creates its brushes when constructed. init
 * then loads the saved settings into both saved and draft, registers the shared window messages
 * and the two window classes, and creates the main window and its children. run shows the window
 * and pumps messages until WM_QUIT, so init must succeed first. Status text reaches the user
 * through show_status, which also carries shell-open failures.
 */
#include "studio/studio_app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "settings/file_access.h"
#include "settings/platform/window_record.h"
#include "settings/program_names.h"
#include "settings/settings_files.h"
#include "studio/draft_model.h"
#include "studio/draft_preview.h"
#include "studio/engine_status.h"
#include "studio/page_tables.h"
#include "studio/studio_layout.h"
#include "studio/studio_look.h"
#include "studio/studio_packs.h"
#include "studio/studio_pages.h"
#include "studio/studio_window.h"
#include "studio/window_frame.h"

namespace orvel {

namespace {

constexpr int kIconResource = 101;

HBRUSH solid_brush(std::uint32_t rgb) { return ::CreateSolidBrush(to_colorref(rgb)); }

// The preview class copies the studio class but has its own procedure and no background brush, so
// nothing is erased behind the preview. The function returns true only when both registrations
// succeed.
bool register_window_classes(HINSTANCE module, HBRUSH background) {
  // If module has no icon with this id, the system's default application icon is used instead.
  HICON icon = ::LoadIconW(module, MAKEINTRESOURCEW(kIconResource));
  if (!icon) icon = ::LoadIconW(nullptr, IDI_APPLICATION);
  WNDCLASSW studio{};
  studio.lpfnWndProc = studio_window_proc;
  studio.hInstance = module;
  studio.hIcon = icon;
  studio.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  studio.hbrBackground = background;
  studio.lpszClassName = kStudioWindowClass;
  WNDCLASSW preview = studio;
  preview.lpfnWndProc = preview_window_proc;
  preview.hbrBackground = nullptr;
  preview.lpszClassName = kDraftPreviewClass;
  return ::RegisterClassW(&studio) != 0 && ::RegisterClassW(&preview) != 0;
}

// The children are created in the order their tab stops are visited. Handles the app later writes
// to are kept; the animate check box and the two buttons are reached only through their ids.
void create_windows_outside_pages(StudioApp& app) {
  app.displaySizeLabel = create_child(app, L"STATIC", L"", kDisplaySizeLabel, SS_RIGHT | SS_CENTERIMAGE);
  app.previewCaption = create_child(app, L"STATIC", L"Draft preview", kPreviewCaption, 0);
  app.previewWindow = create_child(app, kDraftPreviewClass, L"", kPreviewWindow, WS_CLIPSIBLINGS);
  (void)create_child(app, L"BUTTON", L"Animate demo", kAnimateDemoCheck, WS_TABSTOP | BS_AUTOCHECKBOX);
  app.previewHint = create_child(app, L"STATIC", L"", kPreviewHint, 0);
  app.engineStatus = create_child(app, L"STATIC", L"", kEngineStatus, 0);
  app.statusLine = create_child(app, L"STATIC", L"", kStatusLine, SS_CENTERIMAGE);
  (void)create_child(app, L"BUTTON", L"Revert draft", kRevertButton, WS_TABSTOP);
  (void)create_child(app, L"BUTTON", L"Apply to desktop", kApplyButton, WS_TABSTOP | BS_DEFPUSHBUTTON);
}

// The edit is filled only when a host was read; otherwise it keeps the text it was created with.
void fill_update_server(const StudioApp& app) {
  const auto host = read_update_host(app.dataFolder);
  if (host) ::SetDlgItemTextW(app.mainWindow, kUpdateServerEdit, widen_ascii(*host).c_str());
}

}  // namespace

// The brushes exist before init, which hands windowBrush to register_window_classes as the studio
// class's background.
StudioApp::StudioApp() {
  windowBrush.reset(solid_brush(studio_color::kPanel));
  controlBrush.reset(solid_brush(studio_color::kFace));
  outerBrush.reset(solid_brush(studio_color::kOuter));
}

StudioApp::~StudioApp() {
  // The window's destruction still needs the record (its children's subclasses and the
  // window procedure read it); the fonts and brushes go with the members afterwards.
  if (mainWindow && ::IsWindow(mainWindow)) ::DestroyWindow(mainWindow);
}

StudioApp* bound_studio_app(HWND window, UINT message, LPARAM lParam) noexcept {
  return win::window_record<StudioApp>(window, message, lParam);
}

// Does nothing while statusLine is still null, so it may be called before the children exist.
void show_status(StudioApp& app, const std::wstring& text) {
  if (app.statusLine) ::SetWindowTextW(app.statusLine, text.c_str());
}

void open_with_shell(StudioApp& app, const std::wstring& target, std::wstring_view failure) {
  const HINSTANCE result = ::ShellExecuteW(app.mainWindow, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW signals success with a value above 32, so any smaller value shows failure in the
  // status line.
  if (reinterpret_cast<INT_PTR>(result) <= 32) show_status(app, std::wstring(failure));
}

// Returns false when a window class cannot be registered or the main window cannot be created.
bool StudioApp::init(HINSTANCE module) {
  instance = module;
  dataFolder = data_folder_path();
  // Without a data folder nothing is loaded, which the status line reports like a file
  // that could not be read.
  std::optional<WallpaperSettings> loaded;
  if (!dataFolder.empty()) loaded = load_settings(dataFolder, true);
  // A failed or skipped load leaves saved and draft at their defaults, which the status message
  // below then asks the user to review.
  if (loaded) saved = draft = *loaded;
  load_style_drafts(*this);

  // RegisterWindowMessageW gives the same number to every process that registers the same name, so
  // these messages can be matched across processes.
  sessionPaletteMessage = ::RegisterWindowMessageW(kSessionPaletteMessage);
  backgroundStatusMessage = ::RegisterWindowMessageW(kBackgroundStatusMessage);
  statsMessage = ::RegisterWindowMessageW(kStatsMessage);
  displayPixelsMessage = ::RegisterWindowMessageW(kDisplayPixelsMessage);
  musicStatusMessage = ::RegisterWindowMessageW(kMusicStatusMessage);

  const DisplaySize display = primary_display();
  displayWidth = display.width;
  displayHeight = display.height;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  (void)::InitCommonControlsEx(&controls);
  if (!register_window_classes(module, static_cast<HBRUSH>(windowBrush.get()))) return false;

  // The system DPI sizes the first window; once the window exists, its own DPI replaces it.
  dpi = ::GetDpiForSystem();
  RECT work{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  const PixelSize size = initial_window_size(work.right - work.left, work.bottom - work.top, dpi);
  // this travels as the creation parameter. mainWindow is not assigned from the return value here,
  // and the calls below rely on it having been set while the window was created.
  if (!::CreateWindowExW(WS_EX_CONTROLPARENT, kStudioWindowClass, L"Orvel Studio",
                         WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, size.width, size.height,
                         nullptr, nullptr, module, this)) {
    return false;
  }
  ask_for_dark_frame(mainWindow);
  dpi = ::GetDpiForWindow(mainWindow);

  const std::wstring subtitle = L"WALLPAPER STUDIO  /  " + widen_ascii(build::currentVersion);
  titleStatic = create_child(*this, L"STATIC", L"Orvel Studio", kTitleStatic, 0);
  subtitleStatic = create_child(*this, L"STATIC", subtitle.c_str(), kSubtitleStatic, 0);
  // All children are created first; fonts, control values and the layout are applied afterwards,
  // and the failed-load message waits until the status line exists.
  create_page_controls(*this);
  refresh_pack_library(*this);
  create_windows_outside_pages(*this);
  start_preview(*this);

  fill_update_server(*this);
  create_fonts(*this);
  load_controls(*this);
  if (!loaded) show_status(*this, L"Settings could not be read. Review the defaults and Apply to repair.");
  layout_controls(*this);
  // The engine status is polled once now and then on every kStatusPollMs timer tick.
  poll_engine_status(*this);
  ::SetTimer(mainWindow, kStatusPollTimer, kStatusPollMs, nullptr);
  return true;
}

int StudioApp::run() {
  ::ShowWindow(mainWindow, SW_SHOWNORMAL);
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error, which
    // ends the loop with 1.
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    // Tab and the arrow keys move between the controls.
    if (mainWindow && ::IsDialogMessageW(mainWindow, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

}  // namespace orvel
