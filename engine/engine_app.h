// The engine's one application record: made on wWinMain's stack, initialised in a fixed
// order, run by its frame loop on the UI thread and torn down in a fixed order.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine_deps.h"
#include "render/level_shaping.h"
#include "settings/platform/owned.h"
#include "settings/settings_record.h"

namespace orvel {

class BackgroundManager;
struct RenderDevice;

struct EngineApp {
  EngineApp();
  ~EngineApp();
  EngineApp(const EngineApp&) = delete;
  EngineApp& operator=(const EngineApp&) = delete;

  // False when a step fails; what was made so far is left to the destructor.
  [[nodiscard]] bool init(HINSTANCE module);
  // The exit code: WM_QUIT's wParam, 0 once quitting, 1 when the wait fails.
  [[nodiscard]] int run();

  std::wstring dataFolder;
  WallpaperSettings settings;
  std::uint32_t sessionPalette = 0;  // preset gradient of this run, used where Dynamic = 1
  MediaWorker media{system_media_worker_platform()};

  // The registered web-audio sender, owned by the web-audio receiver.
  HWND webSenderWindow = nullptr;
  std::uint32_t webSenderPid = 0;
  std::shared_ptr<const Track> webTrack;
  BandLevels webLevels{};
  std::uint64_t webPacketTick = 0;
  std::uint64_t webLevelsTick = 0;

  std::unique_ptr<RenderDevice> device;  // null while detached from the desktop
  std::unique_ptr<BackgroundManager> backgroundManager;
  UINT reloadMessage = 0;
  std::uint8_t reloadPending = 0;
  std::uint64_t lastReloadTick = 0;
  win::UniqueWindow controlWindow;
  win::UniqueWindow surfaceWindow;
  std::array<HWND, 3> buttonWindows{};  // owned by the control window
  win::UniqueWinEventHook foregroundHook;
  HWND hostWindow = nullptr;
  HWND insertAfter = nullptr;
  HINSTANCE instance = nullptr;
  HICON trayIcon = nullptr;  // shared icon, never destroyed
  UINT taskbarCreatedMessage = 0;
  UINT sessionPaletteMessage = 0;
  UINT backgroundStatusMessage = 0;
  UINT statsMessage = 0;
  UINT displayPixelsMessage = 0;
  UINT musicStatusMessage = 0;
  std::uint8_t mediaRunning = 0;
  std::uint8_t mediaShowWidget = 0;
  std::uint8_t mediaShowTitle = 0;
  NowPlaying nowPlaying;
  std::uint32_t displayWidth = 1920;
  std::uint32_t displayHeight = 1080;
  HMONITOR primaryMonitor = nullptr;
  win::UniquePowerNotification powerNotification;
  std::uint32_t refreshHz = 60;
  std::uint8_t userPaused = 0;
  std::uint8_t paused = 1;
  std::uint8_t occluded = 0;
  std::uint8_t redraw = 1;
  std::uint8_t quitting = 0;
  std::uint8_t displayOff = 0;
  std::uint8_t covered = 0;
  std::uint8_t runValueOk = 1;
  std::uint8_t surfacePlacedAfterPass = 0;
  BandLevels smoothedLevels{};
  std::uint64_t lastFrameNs = 0;
  double discSeconds = 0.0;
  std::uint64_t fpsWindowStart = 0;
  std::uint32_t fpsFrames = 0;
  std::uint32_t measuredFps = 0;
  std::uint32_t passAttempts = 0;
  std::uint64_t lastPassTick = 0;
  std::uint64_t lastAttachTick = 0;
  std::uint64_t nextUpdateCheckTick = 0;

 private:
  void draw_frame(bool webAudible);
};

// The preset gradient the scene uses: the session's own when Dynamic is on.
[[nodiscard]] std::uint32_t palette_index(const EngineApp& app);

// For the window procedures of the engine's windows: binds the EngineApp given as the
// creation parameter at WM_NCCREATE, and returns the bound one (null before binding).
EngineApp* bound_engine_app(HWND window, UINT message, LPARAM lParam) noexcept;

// Registers the engine's three window classes; false when the control or the surface
// class cannot be registered.
[[nodiscard]] bool register_engine_window_classes(HINSTANCE module, HICON icon);

// Registers the shell's "TaskbarCreated" and the five status messages; an id of 0 never
// matches a message.
void register_status_messages(EngineApp& app);

}  // namespace orvel
