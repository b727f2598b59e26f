// What the media-session logic needs from the platform: the Windows Runtime's media
// session manager, its sessions and their playback info, controls, timeline and media
// properties, asynchronous operations, the clock and the stop-event wait. One table of
// functions; the engine's is in media_sessions_win.h, the tests' is scripted. Objects
// the source hands out are opaque references that the caller owns (MediaRef).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "music/cover_cache.h"
#include "music/sync_event.h"

namespace orvel {

// A platform object: the session manager, a session, its playback info or controls,
// its media properties, a thumbnail stream, or an asynchronous operation.
struct MediaObject;

enum class AsyncState : std::uint8_t { Started, Completed, Canceled, Error, Unreadable };

// A session's PlaybackStatus values that the logic tells apart.
inline constexpr std::int32_t kSessionPlaying = 4;
inline constexpr std::int32_t kSessionPaused = 5;

enum class SessionControl : std::uint8_t { Play, Pause, PlayPauseToggle, Next, Previous };
enum class SessionCommand : std::uint8_t { Play, Pause, TogglePlayPause, SkipNext, SkipPrevious };

// A session's timeline, in 100-ns ticks. lastUpdated is a time since 1601 and may be
// unreadable on its own.
struct TimelineReading {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t position = 0;
  bool lastUpdatedRead = false;
  std::int64_t lastUpdated = 0;
};

struct MediaSessionSource {
  void* self;

  // The calling thread's Windows Runtime apartment (multithreaded).
  bool (*runtime_init)(void* self);
  void (*runtime_uninit)(void* self);

  // Milliseconds of the tick count; the current time in 100-ns ticks since 1601; one
  // wait step on the stop event: true when the time passed, false when the event is
  // set or the wait failed.
  std::uint64_t (*now_ms)(void* self);
  std::int64_t (*system_time)(void* self);
  bool (*wait_step)(void* self, const SyncEvent& stop, std::uint32_t ms);

  // References: a second one to the same object; giving one back.
  MediaObject* (*retain)(void* self, MediaObject* object);
  void (*release)(void* self, MediaObject* object);

  // An asynchronous operation: its state, cancelling it, and its result once completed.
  AsyncState (*async_state)(void* self, MediaObject* operation);
  void (*async_cancel)(void* self, MediaObject* operation);
  MediaObject* (*async_result)(void* self, MediaObject* operation);

  // The manager: its activation factory's request (an operation), the current session,
  // and the first `capacity` sessions of its list into `out` (a failed entry is null);
  // returns how many entries it wrote, 0 when the list cannot be read.
  MediaObject* (*request_manager)(void* self);
  MediaObject* (*current_session)(void* self, MediaObject* manager);
  std::uint32_t (*list_sessions)(void* self, MediaObject* manager, MediaObject** out, std::uint32_t capacity);

  // A session. Texts come cut to maxUnits and cleaned (clean_runtime_text).
  bool (*app_id)(void* self, MediaObject* session, std::uint32_t maxUnits, std::wstring& out);
  MediaObject* (*playback_info)(void* self, MediaObject* session);
  bool (*timeline)(void* self, MediaObject* session, TimelineReading& out);
  MediaObject* (*request_properties)(void* self, MediaObject* session);
  // Starts the command without waiting for it; true when the platform accepted the call.
  bool (*send_command)(void* self, MediaObject* session, SessionCommand command);

  // Playback info and controls. playback_rate: false when the rate cannot be read;
  // otherwise the rate, or nothing when the session gives none.
  bool (*playback_status)(void* self, MediaObject* info, std::int32_t& status);
  MediaObject* (*controls)(void* self, MediaObject* info);
  bool (*playback_rate)(void* self, MediaObject* info, std::optional<double>& rate);
  bool (*control_enabled)(void* self, MediaObject* controls, SessionControl control, bool& enabled);

  // Media properties: the title; the thumbnail's open request (an operation), null when
  // there is no thumbnail; and the opened stream's bytes (read_cover_file's limits, its
  // deadline and stop cutting it short).
  bool (*title)(void* self, MediaObject* properties, std::uint32_t maxUnits, std::wstring& out);
  MediaObject* (*open_thumbnail)(void* self, MediaObject* properties);
  bool (*read_thumbnail)(void* self, MediaObject* stream, const SyncEvent& stop, std::vector<std::uint8_t>& bytes);
  CoverDecoder decode;
};

// Owns one reference to an object of a source; copying takes another.
class MediaRef {
 public:
  MediaRef() noexcept = default;
  // Adopts a reference the source handed out (null: empty).
  MediaRef(const MediaSessionSource& source, MediaObject* adopted) noexcept
      : source_(adopted != nullptr ? &source : nullptr), object_(adopted) {}
  MediaRef(const MediaRef& other) noexcept
      : source_(other.source_),
        object_(other.object_ != nullptr ? other.source_->retain(other.source_->self, other.object_) : nullptr) {}
  MediaRef(MediaRef&& other) noexcept
      : source_(std::exchange(other.source_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
  MediaRef& operator=(MediaRef other) noexcept {
    std::swap(source_, other.source_);
    std::swap(object_, other.object_);
    return *this;
  }
  ~MediaRef() { reset(); }

  [[nodiscard]] MediaObject* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  void reset() noexcept {
    if (object_ != nullptr) source_->release(source_->self, std::exchange(object_, nullptr));
    source_ = nullptr;
  }

 private:
  const MediaSessionSource* source_ = nullptr;
  MediaObject* object_ = nullptr;
};

// A runtime string's units as the logic takes them: the first maxUnits, with every unit
// below U+0020 and the bidirectional embedding, override and isolate controls
// (U+202A..U+202E, U+2066..U+2069) replaced by a space. Nothing is removed.
[[nodiscard]] std::wstring clean_runtime_text(std::wstring_view raw, std::uint32_t maxUnits);

}  // namespace orvel
