// The engine piece that start-up and the control window call but that is built later:
// the still-background manager. It keeps its final signature; the body in
// engine_placeholders_win.cpp is minimal (every background pass fails) and is replaced
// when the real one lands.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

struct EngineApp;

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
