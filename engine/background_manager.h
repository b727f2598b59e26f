// Sets the ordinary desktop background to a still frame of the design, and puts the
// user's own background back, on a worker thread of its own. The UI thread only posts
// requests and reads an atomic status; a newer request replaces a pending one and
// abandons a running pass at its next monitor. Closing gives up a still frame but
// still carries out a restore.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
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

class BackgroundWork;

// Where the worker meets the platform. The engine passes the system's table
// (background_pass_win.h); tests pass scripted ones. The context must outlive the
// worker, which may still be in a pass after the manager is gone.
struct BackgroundPlatform {
  // On the worker before its first request: enters its COM apartment. leave runs at
  // the end only when enter succeeded; a worker without one fails every pass.
  bool (*enter)(void* context);
  void (*leave)(void* context);
  // One pass; it asks work.goes_on(request) at each monitor and before each change it
  // makes.
  bool (*run_pass)(const BackgroundWork& work, const BackgroundRequest& request, void* context);
  void* context;
};

// How long closing the manager waits for its worker: for a still-frame pass to give up
// at its next step, or for a restore to end (it only reads small records and sets
// backgrounds). A working shell and disk finish either well within this; past it the
// shell is taken as hung and the worker is left to the end of the process (every file
// is written beside its target and renamed over it in one step, so no target is ever
// left half written).
inline constexpr std::chrono::milliseconds kBackgroundExitLimit{5000};

// What the worker and its passes use. The manager and the worker own it together, so a
// worker left in a pass when the manager goes never touches freed memory.
class BackgroundWork {
 public:
  BackgroundWork(std::wstring dataFolder, const BackgroundPlatform& platform);
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  [[nodiscard]] const std::wstring& data_folder() const noexcept { return dataFolder_; }
  // A pass goes on while its request is the newest. Closing stops a still frame only: a
  // restore is what puts the user's own background back once the engine has gone.
  [[nodiscard]] bool goes_on(const BackgroundRequest& request) const noexcept {
    return generation_.load() == request.generation && (request.enabled == 0 || stop_.load() == 0);
  }
  // The manager is closing: a still-frame pass drops whatever it has not begun.
  [[nodiscard]] bool closing() const noexcept { return stop_.load() != 0; }

 private:
  friend class BackgroundManager;
  void thread_main() noexcept;

  const std::wstring dataFolder_;
  const BackgroundPlatform platform_;
  std::mutex mutex_;
  // Signalled by a new request, by stop and by the worker's end.
  std::condition_variable changed_;
  // Guarded by mutex_.
  BackgroundRequest request_;
  std::uint8_t pending_ = 0;
  bool ended_ = false;
  // Written under mutex_, read anywhere.
  std::atomic<std::uint8_t> stop_{0};
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<BackgroundPassStatus> status_{BackgroundPassStatus::None};
};

class BackgroundManager {
 public:
  // The worker starts at once and waits for a request. Closing waits at most exitLimit
  // for it.
  BackgroundManager(std::wstring dataFolder, const BackgroundPlatform& platform,
                    std::chrono::milliseconds exitLimit = kBackgroundExitLimit);
  BackgroundManager(const BackgroundManager&) = delete;
  BackgroundManager& operator=(const BackgroundManager&) = delete;
  // A pending or running restore is carried out; a pending still frame is dropped and a
  // running one asked to give up at its next step. The worker is joined when it ends
  // within the exit limit, else left to end by itself (or with the process).
  ~BackgroundManager();

  // UI thread. The status reads working until the newest request's pass has ended.
  void request_pass(std::uint8_t enabled, const WallpaperSettings& settings, std::uint32_t paletteIndex);
  [[nodiscard]] BackgroundPassStatus status() const noexcept { return work_->status_.load(); }
  // Reads the status every 25 ms while it is working, at most for limit; the last read.
  [[nodiscard]] BackgroundPassStatus wait_while_working(std::chrono::milliseconds limit) const;

 private:
  const std::shared_ptr<BackgroundWork> work_;
  const std::chrono::milliseconds exitLimit_;
  std::thread worker_;  // last: it starts once everything above exists
};

}  // namespace orvel
