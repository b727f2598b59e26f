/*
 * Runs the two music threads and guards the state they publish; public members read that state and
 * the free functions write it. start clears the stop and command events, sets WaitingForPlayer,
 * and launches the session thread and then the capture thread. stop sets the stop event, joins
 * both threads and resets all published state. Each session-thread cycle runs any queued command,
 * polls, publishes the snapshot, then waits until stop, a new command or kSessionPollMs.
 * request_command fills the one command slot and sets the command event, which ends that wait
 * early.
 */
#include "music/media_worker.h"

#include <algorithm>

namespace orvel {

int wait_between_polls(void*, const SyncEvent& stop, const SyncEvent& command, std::uint32_t ms) noexcept {
  // The list order fixes the indices: 0 is stop and 1 is command, as session_thread expects.
  return wait_for_any({&stop, &command}, ms);
}

MediaWorker::MediaWorker(const MediaWorkerPlatform& platform) noexcept : platform_(platform) {}

MediaWorker::~MediaWorker() { stop(); }

void MediaWorker::start(std::uint8_t showWidget, std::uint8_t showTitle) {
  // A running worker is recognised by its capture thread alone.
  if (!stopEvent_.valid() || !changedEvent_.valid() || !commandEvent_.valid() || captureThread_.joinable()) return;
  // The manual-reset stop event is still set after an earlier stop; left set, the new threads
  // would exit at once. Resetting the command event drops a stale wake-up.
  stopEvent_.reset();
  commandEvent_.reset();
  {
    std::lock_guard lock(mutex_);
    if (status_ != MusicStatus::WaitingForPlayer) {
      status_ = MusicStatus::WaitingForPlayer;
      changedEvent_.set();
    }
  }
  // The byte flags become bools here, and the session thread starts before the capture thread.
  sessionThread_ = std::thread(&MediaWorker::session_thread, this, showWidget != 0, showTitle != 0);
  captureThread_ = std::thread(&MediaWorker::capture_thread_main, this);
}

void MediaWorker::stop() {
  // The stop event is set only when a thread exists; the capture thread is joined before the
  // session thread.
  if (captureThread_.joinable() || sessionThread_.joinable()) stopEvent_.set();
  if (captureThread_.joinable()) captureThread_.join();
  if (sessionThread_.joinable()) sessionThread_.join();
  {
    std::lock_guard lock(mutex_);
    playerKind_ = 0;
    appId_.clear();
    track_.reset();
    playback_ = PlaybackState{};
    token_ = 0;
    pendingFlag_ = 0;
    levels_.fill(0.0f);
    status_ = MusicStatus::Idle;
    sessionsAvailable_ = 0;
  }
  // Clearing the state does not signal, and this reset also drops any signal still pending.
  changedEvent_.reset();
}

BandLevels MediaWorker::copy_levels() const {
  std::lock_guard lock(mutex_);
  return levels_;
}

NowPlaying MediaWorker::copy_now_playing() const {
  std::lock_guard lock(mutex_);
  return NowPlaying{track_, playback_, token_};
}

void MediaWorker::request_command(std::uint64_t token, std::uint32_t command, std::uint8_t playing) {
  std::lock_guard lock(mutex_);
  // Token 0 is refused even when the published token is also 0.
  if (token == 0 || token != token_) return;
  bool offered = false;
  switch (static_cast<PlaybackCommand>(command)) {
    case PlaybackCommand::Previous:
      offered = playback_.canPrevious != 0;
      break;
    case PlaybackCommand::PlayPause:
      // The caller's play state must also match the published one, so a click made on a stale icon
      // is dropped: an engine showing playing 1 while the session now reports 0 queues nothing.
      offered = playback_.canPlayPause != 0 && playing == playback_.playing;
      break;
    case PlaybackCommand::Next:
      offered = playback_.canNext != 0;
      break;
  }
  // An unknown command value is never offered, so it is dropped here.
  if (!offered) return;
  // Overwrites any command not yet taken.
  pendingToken_ = token;
  pendingCommand_ = command;
  pendingPlaying_ = playing;
  pendingFlag_ = 1;
  commandEvent_.set();
}

std::uint32_t MediaWorker::status_word() const {
  std::lock_guard lock(mutex_);
  // Status plus one, masked to 16 bits, sits under the player kind. For example, kind 2 with
  // LevelMeter (4) gives 0x20005, and Idle alone gives 1.
  return (playerKind_ << 16) | ((static_cast<std::uint32_t>(status_) + 1) & 0xFFFF);
}

void MediaWorker::session_thread(bool showWidget, bool showTitle) noexcept {
  const MediaSessionOps& ops = platform_.sessions;
  // The context from open goes to every later op, and close releases it on this same thread.
  void* context = ops.open(ops.source);
  for (;;) {
    if (const auto command = take_pending_command(*this)) {
      ops.execute(context, command->token, command->command, command->playing != 0);
    }
    MediaSnapshot snapshot;
    ops.poll(context, snapshot, stopEvent_, showWidget, showTitle);
    publish_media_snapshot(*this, std::move(snapshot), ops.available(context));
    const int woke = platform_.pollWait(platform_.pollWaitContext, stopEvent_, commandEvent_, kSessionPollMs);
    // Stop (0) or a failed wait ends the loop; a command (1) or a timeout starts the next cycle.
    if (woke == 0 || woke == kWaitFailed) break;
  }
  ops.close(context);
}

void MediaWorker::capture_thread_main() noexcept {
  // With no capture function the thread returns at once, yet stop still joins it.
  if (platform_.capture != nullptr) platform_.capture(*this, platform_.captureContext);
}

void publish_levels(MediaWorker& worker, const CaptureTarget& target, std::span<const float, kBandCount> levels) {
  std::lock_guard lock(worker.mutex_);
  // Levels for a player that is no longer the published, playing one are dropped, so a late frame
  // cannot overwrite the zeros written for a new player.
  if (worker.playback_.playing != 1 || worker.playerKind_ != target.kind || worker.appId_ != target.appId) return;
  // Float equality on purpose: a NaN on either side counts as a difference.
  if (std::equal(levels.begin(), levels.end(), worker.levels_.begin())) return;
  std::copy(levels.begin(), levels.end(), worker.levels_.begin());
  worker.changedEvent_.set();
}

void publish_media_snapshot(MediaWorker& worker, MediaSnapshot snapshot, bool sessionsAvailable) {
  const std::uint8_t available = sessionsAvailable ? 1 : 0;
  std::lock_guard lock(worker.mutex_);
  PlaybackState& published = worker.playback_;
  const bool newPlayer =
      snapshot.kind != worker.playerKind_ || snapshot.appId != worker.appId_ || snapshot.playing != published.playing;
  if (newPlayer) worker.levels_.fill(0.0f);
  // track and title are shared_ptr values, so they compare by pointer identity, not by content.
  const bool same = !newPlayer && snapshot.track == worker.track_ && snapshot.canPlayPause == published.canPlayPause &&
                    snapshot.progress == published.progress && snapshot.title == published.title &&
                    snapshot.canPrevious == published.canPrevious && snapshot.canNext == published.canNext;
  // A change in availability alone also signals. The token is not compared, so a new token alone
  // stores silently.
  const bool changed = !same || worker.sessionsAvailable_ != available;

  worker.sessionsAvailable_ = available;
  worker.playerKind_ = snapshot.kind;
  worker.appId_ = std::move(snapshot.appId);
  worker.track_ = std::move(snapshot.track);
  published.playing = snapshot.playing;
  published.canPlayPause = snapshot.canPlayPause;
  published.progress = snapshot.progress;
  published.title = std::move(snapshot.title);
  published.canPrevious = snapshot.canPrevious;
  published.canNext = snapshot.canNext;
  worker.token_ = snapshot.token;
  if (changed) worker.changedEvent_.set();
}

std::optional<PendingCommand> take_pending_command(MediaWorker& worker) {
  std::lock_guard lock(worker.mutex_);
  if (worker.pendingFlag_ == 0) return std::nullopt;
  // Emptying the slot makes each queued command run once.
  worker.pendingFlag_ = 0;
  return PendingCommand{worker.pendingToken_, worker.pendingCommand_, worker.pendingPlaying_};
}

void set_music_status(MediaWorker& worker, MusicStatus status) {
  std::lock_guard lock(worker.mutex_);
  if (worker.status_ == status) return;
  worker.status_ = status;
  worker.changedEvent_.set();
}

void clear_published_levels(MediaWorker& worker) {
  std::lock_guard lock(worker.mutex_);
  // Levels that are already all zero cause no signal.
  if (std::all_of(worker.levels_.begin(), worker.levels_.end(), [](float v) { return v == 0.0f; })) return;
  worker.levels_.fill(0.0f);
  worker.changedEvent_.set();
}

CaptureTarget take_capture_target(MediaWorker& worker) {
  std::lock_guard lock(worker.mutex_);
  // A session that is not playing gives the empty target {0, empty}.
  if (worker.playback_.playing != 1) return {};
  return CaptureTarget{worker.playerKind_, worker.appId_};
}

bool published_sessions_available(MediaWorker& worker) {
  std::lock_guard lock(worker.mutex_);
  return worker.sessionsAvailable_ != 0;
}

}  // namespace orvel
