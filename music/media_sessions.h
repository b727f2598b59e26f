// Following the media sessions for the worker's session thread: once per cycle pick at
// most one session of a supported player and turn it into a MediaSnapshot (player, app
// id, playing, buttons, progress, title, cover), and run the playback commands the user
// gave for the state that was shown. Everything here runs on the session thread alone,
// against a MediaSessionSource.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "music/cover_cache.h"
#include "music/media_session_source.h"
#include "music/media_worker_sessions.h"
#include "music/sync_event.h"

namespace orvel {

struct MediaSessionLimits {
  static constexpr std::uint32_t kWaitStepMs = 12;
  static constexpr std::uint32_t kManagerDeadlineMs = 1500;
  static constexpr std::uint32_t kPropertiesDeadlineMs = 500;
  static constexpr std::uint32_t kSessionsExamined = 32;
  static constexpr std::uint64_t kPropertiesIntervalMs = 1200;
  static constexpr std::uint32_t kAppIdUnits = 512;
  static constexpr std::uint32_t kTitleUnits = 120;
  static constexpr std::int64_t kLongestTimelineTicks = 6048000000000;  // 7 days of 100 ns
  static constexpr double kFastestRate = 8.0;
};

// What a command token stands for: the command session's app id and the buttons it
// offered. The token changes when this does, and when a poll offers no button.
struct CommandKey {
  std::wstring appId;
  std::uint8_t canPlayPause = 0;
  std::uint8_t canPrevious = 0;
  std::uint8_t canNext = 0;
  bool operator==(const CommandKey&) const = default;
};

// The state that survives from one poll to the next. Members are destroyed in reverse
// order: the command sessions first, the manager last.
struct MediaSessionContext {
  explicit MediaSessionContext(const MediaSessionSource& s) noexcept : source(&s) {}

  const MediaSessionSource* source;
  bool runtimeInitialised = false;
  MediaRef manager;
  CoverCache cover;  // the remembered app id's cover and the hash of its thumbnail
  std::shared_ptr<const std::wstring> cachedTitle;
  std::uint64_t lastPropertiesTick = 0;  // 0 forces a read at the next poll
  std::wstring lastAppId;
  // Commands address sessions by token: the command session belongs to sessionToken,
  // the one before the token last changed to previousSessionToken. A poll without
  // buttons empties the command session, so a token outlives the state it was shown
  // with by one poll at most.
  MediaRef commandSession;
  MediaRef previousCommandSession;
  CommandKey commandKey;
  std::uint64_t sessionToken = 0;
  std::uint64_t previousSessionToken = 0;
};

using MediaSessionOwner = std::unique_ptr<MediaSessionContext>;

// A fresh context, with this thread joined to the runtime's multithreaded apartment.
void media_sessions_open(MediaSessionOwner& owner, const MediaSessionSource& source);
// Drops the context's references, then leaves the apartment when open joined it.
void media_sessions_close(MediaSessionOwner& owner);
// The session manager has been obtained.
[[nodiscard]] bool media_sessions_available(const MediaSessionOwner& owner);

// One poll: sets every field of out. stop cuts every wait short. showWidget lets a
// paused player be chosen and reads buttons, progress and cover; showTitle reads the
// title.
void poll_media_sessions(MediaSnapshot& out, MediaSessionOwner& owner, const SyncEvent& stop, bool showWidget,
                         bool showTitle);

// Judges one session; when it is a supported player whose status is Playing (or Paused,
// with allowPaused), writes its kind, app id and playing flag into out, and with
// readDetails its buttons and progress, and accepts it.
[[nodiscard]] bool evaluate_session(const MediaSessionSource& source, MediaObject* session, MediaSnapshot& out,
                                    bool allowPaused, bool readDetails);

// Polls an operation in wait steps until it leaves Started, the deadline passes or stop
// is set (then cancels it). Its result when it completed, else empty.
[[nodiscard]] MediaRef await_async_operation(const MediaSessionSource& source, const MediaRef& operation,
                                             const SyncEvent& stop, std::uint32_t deadlineMs);

// The session's progress 0..1 from its timeline, run on by extraTicks; -1 when the
// timeline is not usable.
[[nodiscard]] float timeline_progress(const TimelineReading& timeline, double extraTicks) noexcept;

enum class PlayPauseAction : std::uint32_t { None = 0, Play = 1, Pause = 2, Toggle = 3 };

// Play or pause when the specific control is enabled, else the toggle, else nothing.
[[nodiscard]] PlayPauseAction choose_play_pause_action(const MediaSessionSource& source, MediaObject* controls,
                                                       bool playing);

// Runs a command on the session whose state carried token; drops it when the token is
// neither the latest nor the one before, or the state it was given for is outdated.
void execute_playback_command(MediaSessionOwner& owner, std::uint64_t token, std::uint32_t command, bool playing);

// The cover step after a properties read: reuse, decode or drop the cached cover.
void read_cover_track(MediaSessionContext& context, MediaObject* properties, const SyncEvent& stop, PlayerKind kind);

// The worker's session table over a source, which must outlive every thread using it.
[[nodiscard]] MediaSessionOps media_session_ops(const MediaSessionSource& source);

}  // namespace orvel
