// The engine pieces that start-up, the control window and the frame loop call but that
// are built later: the desktop layer and pause policy, the tray and playback buttons,
// the housekeeping timer, the still-background manager, and the web-audio bridge. Each
// keeps its final signature; the bodies in engine_placeholders_win.cpp are minimal
// (the engine stays detached and paused, no tray icon, every background pass fails,
// web audio is refused) and are replaced piece by piece as the real ones land.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

struct EngineApp;

// Desktop layer and pause policy.
void attach_to_desktop(EngineApp& app);
void detach_from_desktop(EngineApp& app);
void place_surface(EngineApp& app);
void update_pause_state(EngineApp& app);
LRESULT CALLBACK surface_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Tray icon, menu and playback buttons.
void update_tray_icon(EngineApp& app, DWORD action);
void show_tray_menu(EngineApp& app);
void open_studio(EngineApp& app);
void update_playback_buttons(EngineApp& app);
void hide_playback_buttons(EngineApp& app);
void CALLBACK on_foreground_changed(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time) noexcept;
LRESULT CALLBACK playback_button_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Housekeeping timer.
void on_housekeeping_timer(EngineApp& app);

// Browser-host registration and the web-audio bridge.
[[nodiscard]] bool unregister_browser_host();
[[nodiscard]] int run_browser_host();
[[nodiscard]] LRESULT on_web_audio_copydata(EngineApp& app, HWND sender, const COPYDATASTRUCT* data);

enum class BackgroundPassStatus : std::uint32_t { None = 0, Working = 1, Set = 2, Restored = 3, Failed = 4 };

// Sets and restores the ordinary desktop background with still frames of the scene.
class BackgroundManager {
 public:
  explicit BackgroundManager(std::wstring dataFolder);
  BackgroundManager(const BackgroundManager&) = delete;
  BackgroundManager& operator=(const BackgroundManager&) = delete;

  void request_pass(std::uint8_t enabled, const WallpaperSettings& settings, std::uint32_t paletteIndex);
  [[nodiscard]] BackgroundPassStatus status() const noexcept { return status_.load(); }

 private:
  std::wstring dataFolder_;
  std::atomic<BackgroundPassStatus> status_{BackgroundPassStatus::None};
};

}  // namespace orvel
