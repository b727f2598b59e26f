// The studio's one application record: made on wWinMain's stack after COM and GDI+
// have started, initialised in a fixed order, run by the message loop on the UI thread
// (the studio's only thread) and torn down before GDI+ and COM stop.
//
// The main window and the preview window carry a pointer to it as their window user
// data, bound at WM_NCCREATE (bound_studio_app). Every window procedure of the studio
// works on it; nothing else is global.
//
// Fields are grouped by the piece of the studio that owns them. The draft model,
// engine status poll, style drafts, packs, preview and colour picker add their own
// fields to this record beside the ones they use here.
#pragma once

#include <windows.h>

#include <d2d1.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/scene_renderer.h"
#include "settings/platform/owned.h"
#include "settings/program_names.h"
#include "settings/settings_record.h"
#include "studio/preview_geometry.h"
#include "studio/preview_geometry_demo.h"
#include "studio/style_drafts.h"

namespace orvel {

inline constexpr wchar_t kDraftPreviewClass[] = L"OrvelWallpaperDraftPreview";

// A control placed on a page (or a style's section, 7-12) and where it goes there, in
// 96-DPI units; the layout puts it at (x + 38, row * pitch + 130).
struct PageControl {
  HWND window = nullptr;
  int page = 0;
  int row = 0;
  int x = 0;
  int width = 0;
  int height = 0;
};

struct StudioApp {
  StudioApp();
  ~StudioApp();  // StudioApp::destroy: the main window, fonts and brushes
  StudioApp(const StudioApp&) = delete;
  StudioApp& operator=(const StudioApp&) = delete;

  // wWinMain's steps from the data folder to the first layout; false when a window
  // class or the main window cannot be made (what was made is left to the destructor).
  [[nodiscard]] bool init(HINSTANCE module);
  // Shows the window and runs the message loop: WM_QUIT's wParam, or 1 when
  // GetMessageW fails.
  [[nodiscard]] int run();

  HINSTANCE instance = nullptr;

  // Windows. The children belong to the main window and go with it; the handles are
  // cleared when it is destroyed, so "only while the status line exists" is a null test.
  HWND mainWindow = nullptr;
  HWND titleStatic = nullptr;
  HWND subtitleStatic = nullptr;
  HWND previewCaption = nullptr;
  HWND displaySizeLabel = nullptr;
  HWND previewWindow = nullptr;
  HWND previewHint = nullptr;
  HWND engineStatus = nullptr;
  HWND statusLine = nullptr;

  win::UniqueGdiObject bodyFont;
  win::UniqueGdiObject titleFont;
  std::uint32_t dpi = 96;  // the layout's DPI; 96 until the window exists

  // Registered messages the engine answers (0 when registration failed).
  UINT sessionPaletteMessage = 0;
  UINT backgroundStatusMessage = 0;
  UINT statsMessage = 0;
  UINT displayPixelsMessage = 0;
  UINT musicStatusMessage = 0;

  // The wallpaper display, which gives the preview its shape.
  std::uint32_t displayWidth = 1920;
  std::uint32_t displayHeight = 1080;
  // Size (96-DPI units) and DPI the preview's rounded region was last made for.
  std::int32_t previewRegionWidth = 0;
  std::int32_t previewRegionHeight = 0;
  std::uint32_t previewRegionDpi = 0;

  std::wstring dataFolder;  // empty when it could not be made

  // The draft model: what settings.ini holds, and what the controls edit.
  WallpaperSettings saved;
  WallpaperSettings draft;
  // One remembered design per style; stylesDirty while style-drafts.ini lags behind.
  StyleDraftSet styleDrafts;
  std::uint8_t stylesDirty = 0;

  // What the engine last reported: its preset gradient of the session (shown while the
  // draft is dynamic), the player heard (the preview's demo cover) and the status text.
  std::uint32_t sessionPalette = 0;
  std::int32_t playerKind = 1;
  std::wstring lastEngineText;

  // Pages.
  std::int32_t page = 0;
  std::vector<PageControl> pageControls;  // in creation order
  std::uint8_t loading = 0;               // 1 while load_controls sets controls: their commands are ignored

  // The push button under the mouse (its hover face), or null.
  HWND hoveredButton = nullptr;

  win::UniqueGdiObject windowBrush;   // panel colour: window class, panels, statics
  win::UniqueGdiObject controlBrush;  // face colour: edits and list boxes
  win::UniqueGdiObject outerBrush;    // outer colour: around the panels

  // The draft preview: the demo it shows, the drag in progress (drag.mode 0: none;
  // kDragMediaWidget with the grab offset for the media widget), and what it draws
  // with. Declared in this order so that the renderer goes before its target and the
  // target before the factory.
  PreviewDemo demo;
  std::int64_t previewTimeBaseNs = 0;  // steady clock when the studio started
  BarAreaDrag drag;
  float grabDx = 0.0f;
  float grabDy = 0.0f;
  Microsoft::WRL::ComPtr<ID2D1Factory> d2dFactory;              // null when it could not be made
  Microsoft::WRL::ComPtr<ID2D1HwndRenderTarget> previewTarget;  // null until the first paint
  SceneRenderer previewRenderer;
  bool previewRetryAsked = false;  // a failed paint asked for another; cleared by a drawn one

  // The pack library: entry i is item i of the pack combo box (studio_packs.h).
  std::vector<std::wstring> packPaths;
};

// For the window procedures of the studio's windows: binds the StudioApp given as the
// creation parameter at WM_NCCREATE, unbinds at WM_NCDESTROY, and returns the bound one
// (null before binding and after unbinding).
StudioApp* bound_studio_app(HWND window, UINT message, LPARAM lParam) noexcept;

// Shows text in the status line, when it exists.
void show_status(StudioApp& app, const std::wstring& text);

// Opens a file or address with the shell's "open" verb, owned by the main window; the
// status line shows failure when the shell cannot.
void open_with_shell(StudioApp& app, const std::wstring& target, std::wstring_view failure);

}  // namespace orvel
