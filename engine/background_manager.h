// Sets the ordinary desktop background to a still frame of the design, and puts the
// user's own background back, on a worker thread of its own. The UI thread only posts
// requests and reads an atomic status; a newer request replaces a pending one and
// abandons a running pass at its next monitor.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "settings/settings_record.h"

namespace orvel {

enum class BackgroundPassStatus : std::uint32_t { None = 0, Working = 1, Set = 2, Restored = 3, Failed = 4 };

struct BackgroundRequest {
  std::uint8_t enabled = 0;  // 1 set the still frame, 0 restore the previous backgrounds
  // The visual part of the settings at request time; the other blocks keep their defaults.
  WallpaperSettings visual;
  std::uint32_t paletteIndex = 0;
  std::uint64_t generation = 0;
};

class BackgroundManager;

// Where the worker meets the platform. The engine passes the system's table
// (background_pass_win.h); tests pass scripted ones.
struct BackgroundPlatform {
  // On the worker before its first request: enters its COM apartment. leave runs at
  // the end only when enter succeeded; a worker without one fails every pass.
  bool (*enter)(void* context);
  void (*leave)(void* context);
  // One pass; it checks manager.is_current(request.generation) at each monitor.
  bool (*run_pass)(const BackgroundManager& manager, const BackgroundRequest& request, void* context);
  void* context;
};

class BackgroundManager {
 public:
  // The worker starts at once and waits for a request.
  BackgroundManager(std::wstring dataFolder, const BackgroundPlatform& platform);
  BackgroundManager(const BackgroundManager&) = delete;
  BackgroundManager& operator=(const BackgroundManager&) = delete;
  // A pending request is carried out first, then the worker is joined.
  ~BackgroundManager();

  // UI thread. The status reads working until the newest request's pass has ended.
  void request_pass(std::uint8_t enabled, const WallpaperSettings& settings, std::uint32_t paletteIndex);
  [[nodiscard]] BackgroundPassStatus status() const noexcept { return status_.load(); }
  // Reads the status every 25 ms while it is working, at most for limit; the last read.
  [[nodiscard]] BackgroundPassStatus wait_while_working(std::chrono::milliseconds limit) const;

  // For the pass.
  [[nodiscard]] const std::wstring& data_folder() const noexcept { return dataFolder_; }
  [[nodiscard]] bool is_current(std::uint64_t generation) const noexcept { return generation_.load() == generation; }

 private:
  void thread_main() noexcept;

  const std::wstring dataFolder_;
  const BackgroundPlatform platform_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Guarded by mutex_.
  BackgroundRequest request_;
  std::uint8_t pending_ = 0;
  std::uint8_t stop_ = 0;
  // Written under mutex_, read anywhere.
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<BackgroundPassStatus> status_{BackgroundPassStatus::None};
  std::thread worker_;  // last: it starts once everything above exists
};

}  // namespace orvel
