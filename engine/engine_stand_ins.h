// Stand-ins for what the settings, music and render folders provide to the engine,
// declared with the interfaces those folders build. This header (with its one source
// file, engine_stand_ins_win.cpp) is the only place they live; once the real pieces are
// in the tree it is deleted and each includer takes the real header instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace orvel {

// ---- stands in for music/band_levels.h
inline constexpr std::size_t kBandCount = 32;
using BandLevels = std::array<float, kBandCount>;

// ---- stands in for music/player_kind.h and music/track.h
enum class PlayerKind : std::uint32_t { None = 0, Spotify = 1, AppleMusic = 2, YouTubeMusic = 3 };

struct Track {
  PlayerKind playerKind = PlayerKind::None;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // premultiplied BGRA, width x height x 4 bytes
  std::uint32_t accent = 0;          // 0xRRGGBB, 0 when none

  [[nodiscard]] bool has_pixels() const noexcept { return !pixels.empty(); }
};

// ---- stands in for render/playback_state.h
struct PlaybackState {
  std::uint8_t playing = 0;
  std::uint8_t canPlayPause = 0;
  float progress = -1.0f;
  std::shared_ptr<const std::wstring> title;
  std::uint8_t canPrevious = 0;
  std::uint8_t canNext = 0;
};

// ---- stands in for music input's worker header (now-playing data)
struct NowPlaying {
  std::shared_ptr<const Track> track;
  PlaybackState playback;
  std::uint64_t token = 0;
};

}  // namespace orvel

#ifdef _WIN32
#include <d2d1.h>
#include <windows.h>

namespace orvel {

// ---- stands in for the settings library's file, path, process and registry helpers
[[nodiscard]] std::wstring data_folder_path();
[[nodiscard]] std::optional<WallpaperSettings> load_settings(const std::wstring& dataFolder,
                                                             bool allowDefaultsIfMissing);
// Width in the low 32 bits, height in the high 32 bits.
[[nodiscard]] std::uint64_t display_pixels(HMONITOR monitor);
[[nodiscard]] bool harden_process();
[[nodiscard]] bool launch_sibling(HWND owner, const wchar_t* fileName, const wchar_t* parameters);
[[nodiscard]] bool set_run_at_startup(bool enable);

// ---- stands in for music/sync_event.h (the part the engine uses)
class SyncEvent {
 public:
  SyncEvent() noexcept;
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;
  ~SyncEvent();
  // The Win32 event handle; it can join the engine's message wait.
  [[nodiscard]] void* native_handle() const noexcept { return handle_; }
  void set() const noexcept;
  void reset() const noexcept;

 private:
  HANDLE handle_;
};

// ---- stands in for music/media_worker.h and music/media_worker_win.h
struct MediaWorkerPlatform {};
[[nodiscard]] MediaWorkerPlatform system_media_worker_platform();

// This stand-in runs no threads: started it reports "waiting for a supported player",
// stopped "idle", and it never publishes levels or now-playing data.
class MediaWorker {
 public:
  static constexpr std::size_t kLevelCount = 32;
  using Levels = std::array<float, kLevelCount>;

  explicit MediaWorker(const MediaWorkerPlatform& platform) noexcept;
  MediaWorker(const MediaWorker&) = delete;
  MediaWorker& operator=(const MediaWorker&) = delete;
  ~MediaWorker();

  void start(std::uint8_t showWidget, std::uint8_t showTitle);
  void stop();
  [[nodiscard]] Levels copy_levels() const;
  [[nodiscard]] NowPlaying copy_now_playing() const;
  void request_command(std::uint64_t token, std::uint32_t command, std::uint8_t playing);
  [[nodiscard]] std::uint32_t status_word() const;
  // Auto-reset; set whenever what the engine reads changed.
  [[nodiscard]] const SyncEvent& changed_event() const noexcept { return changedEvent_; }

 private:
  SyncEvent changedEvent_;
  bool running_ = false;
};

// ---- stands in for render/scene_renderer.h
// This stand-in only clears the target to the Background colour, which is what the
// real renderer draws for a Blank canvas with no layers and no media widget.
struct SceneRenderer {
  ID2D1RenderTarget* context = nullptr;  // borrowed

  [[nodiscard]] bool create_resources(ID2D1RenderTarget* target, ID2D1Factory* factory);
  [[nodiscard]] HRESULT draw_scene(const WallpaperSettings& settings, std::uint32_t presetIndex,
                                   const BandLevels& levels, D2D1_SIZE_F size, std::uint8_t editOverlay,
                                   const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                                   float discAngle, const PlaybackState& playback);
};

}  // namespace orvel
#endif
