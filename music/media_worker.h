// The engine's music input: a session thread that follows the media sessions and a
// capture thread that turns the chosen player's audio into band levels. Both publish
// into one block of state under one mutex and set the changed event when something the
// engine reads has changed. Public members run on the engine's UI thread; the free
// functions below are the threads' side.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "music/band_levels.h"
#include "music/media_worker_sessions.h"
#include "music/playback_state.h"
#include "music/sync_event.h"
#include "music/track.h"

namespace orvel {

// The music state the engine reports and the studio shows as text. WebAudio is never
// stored by the worker: the engine reports it while the browser bridge is audible.
enum class MusicStatus : std::uint32_t {
  Idle = 0,
  WaitingForPlayer = 1,
  SessionsUnavailable = 2,
  IsolatedCapture = 3,
  LevelMeter = 4,
  YouTubeMusicShared = 5,
  WebAudio = 6,
};

struct NowPlaying {
  std::shared_ptr<const Track> track;
  PlaybackState playback;  // nothing playing
  std::uint64_t token = 0;
};

// The capture thread's copy of the player it follows: {0, empty} when the published
// session does not play.
struct CaptureTarget {
  std::uint32_t kind = 0;  // PlayerKind
  std::wstring appId;
};

struct PendingCommand {
  std::uint64_t token = 0;
  std::uint32_t command = 0;
  std::uint8_t playing = 0;
};

class MediaWorker;

// The session thread's wait between two polls, up to ms: the index of the event that
// ended it (0 stop, 1 command), kWaitTimeout or kWaitFailed.
using SessionPollWait = int (*)(void* context, const SyncEvent& stop, const SyncEvent& command, std::uint32_t ms);

// wait_for_any on the two events: what the engine's worker waits with.
[[nodiscard]] int wait_between_polls(void* context, const SyncEvent& stop, const SyncEvent& command,
                                     std::uint32_t ms) noexcept;

// Where the two thread bodies meet the platform. The engine passes the system's table
// (media_worker_win.h); tests pass scripted ones.
struct MediaWorkerPlatform {
  // Body of the capture thread; returns once the worker's stop event is set (or on its
  // own when it cannot work).
  void (*capture)(MediaWorker& worker, void* context);
  void* captureContext;
  MediaSessionOps sessions;
  SessionPollWait pollWait = &wait_between_polls;
  void* pollWaitContext = nullptr;
};

class MediaWorker {
 public:
  // The session thread's cycle: a poll, then this wait (cut short by a command or stop).
  static constexpr std::uint32_t kSessionPollMs = 350;

  // Events are created here; when one cannot be, the worker never starts.
  explicit MediaWorker(const MediaWorkerPlatform& platform) noexcept;
  MediaWorker(const MediaWorker&) = delete;
  MediaWorker& operator=(const MediaWorker&) = delete;
  ~MediaWorker();

  // Starts both threads unless they run already (a running worker keeps its flags:
  // stop first to apply new ones). showWidget lets the session thread publish a paused
  // player with its controls, progress and cover; showTitle makes it read the title.
  void start(std::uint8_t showWidget, std::uint8_t showTitle);
  // Ends and joins both threads and clears the published state. Never on a worker thread.
  void stop();

  [[nodiscard]] BandLevels copy_levels() const;
  [[nodiscard]] NowPlaying copy_now_playing() const;
  // Queues a playback command for the session thread. Ignored unless token is the
  // published one (not 0) and the command is offered; one slot, the newest wins.
  void request_command(std::uint64_t token, std::uint32_t command, std::uint8_t playing);
  // (player kind << 16) | (status + 1): the engine's MusicStatus reply.
  [[nodiscard]] std::uint32_t status_word() const;

  // Auto-reset; set whenever what the engine reads changed. The engine is its only waiter.
  [[nodiscard]] const SyncEvent& changed_event() const noexcept { return changedEvent_; }
  // Manual-reset; set by stop(). Every wait of the thread bodies also waits on it.
  [[nodiscard]] const SyncEvent& stop_event() const noexcept { return stopEvent_; }

 private:
  void session_thread(bool showWidget, bool showTitle) noexcept;
  void capture_thread_main() noexcept;

  friend void publish_levels(MediaWorker&, const CaptureTarget&, std::span<const float, kBandCount>);
  friend void publish_media_snapshot(MediaWorker&, MediaSnapshot, bool);
  friend std::optional<PendingCommand> take_pending_command(MediaWorker&);
  friend void set_music_status(MediaWorker&, MusicStatus);
  friend void clear_published_levels(MediaWorker&);
  friend CaptureTarget take_capture_target(MediaWorker&);
  friend bool published_sessions_available(MediaWorker&);
  template <class ProcessRuns>
  friend bool capture_target_holds(MediaWorker&, const CaptureTarget&, ProcessRuns&&);

  SyncEvent stopEvent_{EventReset::Manual};
  SyncEvent changedEvent_{EventReset::Auto};
  SyncEvent commandEvent_{EventReset::Auto};
  std::thread captureThread_;
  std::thread sessionThread_;
  mutable std::mutex mutex_;
  // Guarded by mutex_ from here on.
  BandLevels levels_{};
  std::uint32_t playerKind_ = 0;
  std::wstring appId_;
  std::shared_ptr<const Track> track_;
  PlaybackState playback_;
  std::uint64_t token_ = 0;
  std::uint64_t pendingToken_ = 0;
  std::uint32_t pendingCommand_ = 0;
  std::uint8_t pendingPlaying_ = 0;
  std::uint8_t pendingFlag_ = 0;
  MusicStatus status_ = MusicStatus::Idle;
  std::uint8_t sessionsAvailable_ = 0;
  // Not guarded: fixed at construction.
  const MediaWorkerPlatform platform_;
};

// Capture thread: publishes levels only while target is still the published, playing
// player; equal levels do not signal.
void publish_levels(MediaWorker& worker, const CaptureTarget& target, std::span<const float, kBandCount> levels);

// Session thread: merges one poll. A new player, app id or playing state zeroes the
// levels in the same publication; a poll that changes nothing the engine reads (the
// token aside) does not signal.
void publish_media_snapshot(MediaWorker& worker, MediaSnapshot snapshot, bool sessionsAvailable);

// Session thread: takes the queued command, if any, and empties the slot.
[[nodiscard]] std::optional<PendingCommand> take_pending_command(MediaWorker& worker);

// Capture thread: stores a status, signalling only a change.
void set_music_status(MediaWorker& worker, MusicStatus status);

// Capture thread: zeroes the published levels whoever they belong to.
void clear_published_levels(MediaWorker& worker);

[[nodiscard]] CaptureTarget take_capture_target(MediaWorker& worker);
[[nodiscard]] bool published_sessions_available(MediaWorker& worker);

// Capture thread, under the worker's lock: target is still the published, playing
// player and processRuns() (a zero-time check) says its process still runs.
template <class ProcessRuns>
[[nodiscard]] bool capture_target_holds(MediaWorker& worker, const CaptureTarget& target, ProcessRuns&& processRuns) {
  std::lock_guard lock(worker.mutex_);
  return worker.playback_.playing == 1 && worker.playerKind_ == target.kind && worker.appId_ == target.appId &&
         processRuns();
}

}  // namespace orvel
