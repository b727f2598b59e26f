// The engine pieces that start-up and the control window call but that are built later:
// the still-background manager and the web-audio bridge. Each keeps its final signature;
// the bodies in engine_placeholders_win.cpp are minimal (every background pass fails,
// web audio is refused) and are replaced as the real ones land.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

struct EngineApp;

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
