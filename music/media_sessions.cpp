/*
 * Picks at most one session of a supported player per poll, fills a MediaSnapshot from it, and
 * later runs playback commands against sessions remembered by token. poll_media_sessions gets the
 * manager once, asks choose_session for a playing or, with the widget, a paused session, and
 * updates the command tokens. On a timed interval it also reads the title and cover through a
 * properties request. Every platform call goes through the MediaSessionSource table, and each
 * object it hands out is wrapped in a MediaRef, so references go when scopes end.
 * MediaSessionContext carries the manager, the two tokens, the title, the cover and the last app
 * id between polls; media_sessions_open must come before any poll.
 */
#include "music/media_sessions.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "music/playback_state.h"
#include "music/player_identity.h"
#include "music/track.h"
#include "settings/utf16_units.h"

namespace orvel {
namespace {

using Limits = MediaSessionLimits;

bool control_enabled(const MediaSessionSource& s, MediaObject* controls, SessionControl control) {
  bool enabled = false;
  // A failed read counts as disabled whatever it wrote into enabled, because of the short-circuit.
  return s.control_enabled(s.self, controls, control, enabled) && enabled;
}

// The rate a playing session's position runs on at since its last timeline update:
// anything unreadable, not finite or outside 0..8 counts as 1.
double playback_rate(const MediaSessionSource& s, MediaObject* info) {
  std::optional<double> rate;
  // A failed read and a session that gives no rate are both treated as normal speed.
  if (!s.playback_rate(s.self, info, rate) || !rate) return 1.0;
  if (!std::isfinite(*rate) || *rate < 0.0 || *rate > Limits::kFastestRate) return 1.0;
  return *rate;
}

// While playing, the position is run on by the ticks since lastUpdated times the rate. That step
// is skipped when lastUpdated is unreadable, when the clock is behind it or when the gap is over
// kLongestTimelineTicks. Example: start 0, end 2,000,000,000, position 1,000,000,000, updated
// 30,000,000 ticks ago at rate 1 gives (30,000,000 + 1,000,000,000) / 2,000,000,000 = 0.515.
float session_progress(const MediaSessionSource& s, MediaObject* session, MediaObject* info, bool playing) {
  TimelineReading timeline;
  if (!s.timeline(s.self, session, timeline)) return -1.0f;
  double extra = 0.0;
  if (playing && timeline.lastUpdatedRead && timeline.lastUpdated > 0) {
    const std::int64_t now = s.system_time(s.self);
    // Both positive, so the difference cannot overflow.
    if (now >= timeline.lastUpdated && now - timeline.lastUpdated <= Limits::kLongestTimelineTicks) {
      extra = static_cast<double>(now - timeline.lastUpdated) * playback_rate(s, info);
    }
  }
  return timeline_progress(timeline, extra);
}

// The first sessions of the manager's list, read once per poll when first needed.
class SessionList {
 public:
  SessionList(const MediaSessionSource& s, MediaObject* manager) : s_(s), manager_(manager) {}

  const std::vector<MediaRef>& sessions() {
    // read_ is set before the call, so a list that cannot be read (count 0) is not asked for again
    // in the same poll.
    if (!read_) {
      read_ = true;
      MediaObject* raw[Limits::kSessionsExamined] = {};
      // The min guards against a source that reports more entries than the capacity it was given.
      const std::uint32_t count =
          std::min(s_.list_sessions(s_.self, manager_, raw, Limits::kSessionsExamined), Limits::kSessionsExamined);
      for (std::uint32_t i = 0; i < count; ++i) {
        // Null entries are skipped; each other entry is adopted, so its reference goes with the
        // list.
        if (raw[i] != nullptr) sessions_.emplace_back(s_, raw[i]);
      }
    }
    return sessions_;
  }

 private:
  const MediaSessionSource& s_;
  MediaObject* manager_;
  bool read_ = false;
  std::vector<MediaRef> sessions_;
};

// The session choice: a playing supported player first (the current session, then the
// list); with the widget, a paused one that is current or was chosen by the previous poll.
MediaRef choose_session(MediaSessionContext& c, MediaSnapshot& out, bool showWidget) {
  const MediaSessionSource& s = *c.source;
  const MediaRef current(s, s.current_session(s.self, c.manager.get()));
  // out is written only when evaluate_session accepts, so a rejected session leaves out untouched
  // for the next try.
  if (current && evaluate_session(s, current.get(), out, false, showWidget)) return current;
  SessionList list(s, c.manager.get());
  for (const MediaRef& session : list.sessions()) {
    if (evaluate_session(s, session.get(), out, false, showWidget)) return session;
  }
  if (!showWidget) return {};
  // The current session is tried again, now allowing Paused; the first try rejected it because it
  // was not playing.
  if (current && evaluate_session(s, current.get(), out, true, true)) return current;
  // With no app id from the previous poll, no paused session from the list is picked.
  if (c.lastAppId.empty()) return {};
  for (const MediaRef& session : list.sessions()) {
    MediaSnapshot candidate;
    // The result goes into candidate because the app id check comes after evaluate_session has
    // written it; a paused session of another app must not overwrite out.
    if (evaluate_session(s, session.get(), candidate, true, true) && candidate.appId == c.lastAppId) {
      out = std::move(candidate);
      return session;
    }
  }
  return {};
}

// The token changes only when the command session's app id or its buttons change, so a
// state the engine shows keeps its token however many unchanged polls follow it.
void remember_command_session(MediaSessionContext& c, const MediaRef& chosen, const MediaSnapshot& out) {
  CommandKey key{out.appId, out.canPlayPause, out.canPrevious, out.canNext};
  // Example: token 5 is shown and the next poll has the same key, so it stays 5; if the key
  // changes, previousSessionToken becomes 5 and sessionToken becomes 6.
  if (!c.commandSession || key != c.commandKey) {
    c.previousCommandSession = std::move(c.commandSession);
    c.previousSessionToken = c.sessionToken;
    ++c.sessionToken;
    c.commandKey = std::move(key);
  }
  // The session is replaced even when the key is unchanged, so a kept token can point at a newer
  // reference with the same app id and buttons.
  c.commandSession = chosen;
}

// A poll that offers no button publishes no token. A click on the state shown before it
// still reaches that state's session until the next poll, which forgets it: an older
// click never reaches a session that is no longer shown.
void expire_command_session(MediaSessionContext& c) {
  // The first poll without buttons moves the session to previous and bumps the token. The second
  // empties previous and bumps again. Later polls return here, so the token stops changing.
  if (!c.commandSession && !c.previousCommandSession) return;
  c.previousCommandSession = std::move(c.commandSession);
  c.previousSessionToken = c.sessionToken;
  ++c.sessionToken;
  c.commandKey = {};
}

// A failed read or empty text clears the title; an unchanged title keeps its existing shared
// string rather than allocating a new one.
void read_title(MediaSessionContext& c, MediaObject* properties) {
  const MediaSessionSource& s = *c.source;
  std::wstring text;
  if (!s.title(s.self, properties, Limits::kTitleUnits, text)) {
    c.cachedTitle.reset();
    return;
  }
  // A pair cut by the limit loses its first half too.
  if (!text.empty() && is_high_surrogate(text.back())) text.pop_back();
  if (text.empty()) {
    c.cachedTitle.reset();
  } else if (!c.cachedTitle || *c.cachedTitle != text) {
    c.cachedTitle = std::make_shared<const std::wstring>(std::move(text));
  }
}

}  // namespace

std::wstring clean_runtime_text(std::wstring_view raw, std::uint32_t maxUnits) {
  std::wstring text(raw.substr(0, std::min<std::size_t>(raw.size(), maxUnits)));
  for (wchar_t& unit : text) {
    // Example: L"a\tb" becomes L"a b", the same length.
    if (unit < 0x20 || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069)) unit = L' ';
  }
  return text;
}

void media_sessions_open(MediaSessionOwner& owner, const MediaSessionSource& source) {
  // The context is made even when runtime_init fails; polls then return a default snapshot,
  // because runtimeInitialised stays false.
  owner = std::make_unique<MediaSessionContext>(source);
  owner->runtimeInitialised = source.runtime_init(source.self);
}

void media_sessions_close(MediaSessionOwner& owner) {
  // Moving out first leaves owner empty on every path. source and leave are read before the reset,
  // which destroys the context that holds them.
  MediaSessionOwner context = std::move(owner);
  if (!context) return;
  const MediaSessionSource& source = *context->source;
  const bool leave = context->runtimeInitialised;
  // Every reference goes before the apartment does.
  context.reset();
  if (leave) source.runtime_uninit(source.self);
}

// True only once a poll has obtained the manager; it stays true until close.
bool media_sessions_available(const MediaSessionOwner& owner) { return owner && owner->manager; }

MediaRef await_async_operation(const MediaSessionSource& s, const MediaRef& operation, const SyncEvent& stop,
                               std::uint32_t deadlineMs) {
  if (!operation) return {};
  const std::uint64_t started = s.now_ms(s.self);
  for (;;) {
    const AsyncState state = s.async_state(s.self, operation.get());
    if (state == AsyncState::Completed) return MediaRef(s, s.async_result(s.self, operation.get()));
    // Canceled and Error are not cancelled again; an unreadable state is given up.
    if (state != AsyncState::Started) return {};
    // The deadline is checked before each wait. With 500 ms and 12 ms steps, that is roughly forty
    // steps. A set stop or a failed wait also cancels the operation.
    if (s.now_ms(s.self) - started >= deadlineMs || !s.wait_step(s.self, stop, Limits::kWaitStepMs)) {
      s.async_cancel(s.self, operation.get());
      return {};
    }
  }
}

float timeline_progress(const TimelineReading& t, double extraTicks) noexcept {
  // In this order, so that every difference is taken between 0 <= start < end.
  if (t.start < 0 || t.end <= t.start || t.position > t.end) return -1.0f;
  if (t.end - t.start > Limits::kLongestTimelineTicks || t.position < t.start) return -1.0f;
  // Example: start 100, end 300, position 150 and no extra gives 0.25. An extra of 500 gives 3.25,
  // which is held to 1. A negative extra that falls below start is held to 0.
  const double p = (extraTicks + static_cast<double>(t.position - t.start)) / static_cast<double>(t.end - t.start);
  return p < 0.0 ? 0.0f : static_cast<float>(std::min(p, 1.0));
}

PlayPauseAction choose_play_pause_action(const MediaSessionSource& s, MediaObject* controls, bool playing) {
  // The control matching the shown state is preferred: a playing session asks for Pause, a paused
  // one for Play.
  if (control_enabled(s, controls, playing ? SessionControl::Pause : SessionControl::Play)) {
    return playing ? PlayPauseAction::Pause : PlayPauseAction::Play;
  }
  if (control_enabled(s, controls, SessionControl::PlayPauseToggle)) return PlayPauseAction::Toggle;
  return PlayPauseAction::None;
}

bool evaluate_session(const MediaSessionSource& s, MediaObject* session, MediaSnapshot& out, bool allowPaused,
                      bool readDetails) {
  std::wstring appId;
  // Each false return comes before the first write to out.
  if (!s.app_id(s.self, session, Limits::kAppIdUnits, appId)) return false;
  const PlayerKind kind = classify_player_app_id(appId);
  if (kind == PlayerKind::None) return false;
  const MediaRef info(s, s.playback_info(s.self, session));
  std::int32_t status = 0;
  if (!info || !s.playback_status(s.self, info.get(), status)) return false;
  if (status != kSessionPlaying && !(allowPaused && status == kSessionPaused)) return false;

  out.kind = static_cast<std::uint32_t>(kind);
  out.appId = std::move(appId);
  out.playing = status == kSessionPlaying ? 1 : 0;
  // Without details, the buttons and progress keep whatever out already held; in a poll, that is
  // the freshly reset snapshot.
  if (!readDetails) return true;
  const MediaRef controls(s, s.controls(s.self, info.get()));
  if (controls) {
    out.canPlayPause = choose_play_pause_action(s, controls.get(), out.playing != 0) != PlayPauseAction::None;
    out.canPrevious = control_enabled(s, controls.get(), SessionControl::Previous);
    out.canNext = control_enabled(s, controls.get(), SessionControl::Next);
  }
  out.progress = session_progress(s, session, info.get(), out.playing != 0);
  return true;
}

void poll_media_sessions(MediaSnapshot& out, MediaSessionOwner& owner, const SyncEvent& stop, bool showWidget,
                         bool showTitle) {
  // The reset comes first so that every early return leaves a default snapshot.
  out = MediaSnapshot{};
  if (!owner || !owner->runtimeInitialised) return;
  MediaSessionContext& c = *owner;
  const MediaSessionSource& s = *c.source;
  if (!c.manager) {
    // Asked again on every poll until it comes; then kept.
    const MediaRef request(s, s.request_manager(s.self));
    c.manager = await_async_operation(s, request, stop, Limits::kManagerDeadlineMs);
    if (!c.manager) return;
  }

  const MediaRef chosen = choose_session(c, out, showWidget);
  // When no snapshot is shown, the cover, title and app id are forgotten, so the next session
  // chosen starts with fresh reads.
  if (!showWidget || out.kind == 0) {
    expire_command_session(c);
    c.cover.track.reset();
    c.cachedTitle.reset();
    c.lastAppId.clear();
    return;
  }
  if (offers_any_control(out)) {
    remember_command_session(c, chosen, out);
    // out.token is set only here; a snapshot without buttons keeps the reset value.
    out.token = c.sessionToken;
  } else {
    expire_command_session(c);
  }

  const std::uint64_t now = s.now_ms(s.self);
  if (out.appId != c.lastAppId) {
    c.cover.track.reset();
    c.cachedTitle.reset();
    // Resetting to 0 makes the interval test below read the new player's properties in this same
    // poll.
    c.lastPropertiesTick = 0;
    c.lastAppId = out.appId;
  }
  const auto kind = static_cast<PlayerKind>(out.kind);
  // Example: last read at 10,000 ms; a poll at 11,000 skips (1,000 < 1,200), and one at 11,200
  // reads.
  if (c.lastPropertiesTick == 0 || now - c.lastPropertiesTick >= Limits::kPropertiesIntervalMs) {
    // Taken before the request: a failed read is not retried for the interval either.
    c.lastPropertiesTick = now;
    const MediaRef request(s, s.request_properties(s.self, chosen.get()));
    const MediaRef properties = await_async_operation(s, request, stop, Limits::kPropertiesDeadlineMs);
    if (properties) {
      if (showTitle) read_title(c, properties.get());
      // The cover is read even when the title is not.
      read_cover_track(c, properties.get(), stop, kind);
    }
  }
  // When no cover came, a track without pixels still names the player, so every widget poll with a
  // player sets out.track.
  if (!c.cover.track) c.cover.track = make_pixelless_track(kind);
  out.track = c.cover.track;
  if (showTitle) out.title = c.cachedTitle;
}

void execute_playback_command(MediaSessionOwner& owner, std::uint64_t token, std::uint32_t command, bool playing) {
  // 0 is the token before any was issued and is never served.
  if (!owner || token == 0) return;
  MediaSessionContext& c = *owner;
  const MediaSessionSource& s = *c.source;
  const MediaRef* target = nullptr;
  if (token == c.sessionToken) {
    target = &c.commandSession;
  } else if (token == c.previousSessionToken) {
    target = &c.previousCommandSession;
  }
  if (target == nullptr || !*target) return;
  MediaObject* const session = target->get();
  const MediaRef info(s, s.playback_info(s.self, session));
  if (!info) return;
  const MediaRef controls(s, s.controls(s.self, info.get()));
  if (!controls) return;

  // A command value outside PlaybackCommand matches no case and does nothing.
  switch (static_cast<PlaybackCommand>(command)) {
    case PlaybackCommand::PlayPause: {
      std::int32_t status = 0;
      if (!s.playback_status(s.self, info.get(), status)) return;
      // Only on the state the user saw: a player that changed since does nothing.
      if (status != (playing ? kSessionPlaying : kSessionPaused)) return;
      // The action is chosen again from the controls as they are now, not from the buttons that
      // were shown.
      switch (choose_play_pause_action(s, controls.get(), playing)) {
        case PlayPauseAction::Play:
          (void)s.send_command(s.self, session, SessionCommand::Play);
          break;
        case PlayPauseAction::Pause:
          (void)s.send_command(s.self, session, SessionCommand::Pause);
          break;
        case PlayPauseAction::Toggle:
          (void)s.send_command(s.self, session, SessionCommand::TogglePlayPause);
          break;
        case PlayPauseAction::None:
          break;
      }
      return;
    }
    case PlaybackCommand::Next:
    case PlaybackCommand::Previous: {
      const bool next = static_cast<PlaybackCommand>(command) == PlaybackCommand::Next;
      if (!control_enabled(s, controls.get(), next ? SessionControl::Next : SessionControl::Previous)) return;
      // The new song's title and cover are read at the next poll.
      if (s.send_command(s.self, session, next ? SessionCommand::SkipNext : SessionCommand::SkipPrevious)) {
        // A rejected skip leaves the interval running.
        c.lastPropertiesTick = 0;
      }
      return;
    }
  }
}

void read_cover_track(MediaSessionContext& c, MediaObject* properties, const SyncEvent& stop, PlayerKind kind) {
  const MediaSessionSource& s = *c.source;
  // Without a thumbnail, the request is empty and the await returns at once, so the cover is
  // dropped like any failed open or read.
  const MediaRef request(s, s.open_thumbnail(s.self, properties));
  const MediaRef stream = await_async_operation(s, request, stop, Limits::kPropertiesDeadlineMs);
  std::vector<std::uint8_t> bytes;
  if (!stream || !s.read_thumbnail(s.self, stream.get(), stop, bytes)) {
    drop_cover(c.cover);
    return;
  }
  accept_cover_bytes(c.cover, bytes, kind, s.decode);
}

MediaSessionOps media_session_ops(const MediaSessionSource& source) {
  // open allocates an owner and hands it out as a bare pointer. close takes it back into a
  // unique_ptr, so it is freed after media_sessions_close. The other entries cast that same
  // pointer back on each call.
  return MediaSessionOps{
      .open = [](void* src) -> void* {
        auto owner = std::make_unique<MediaSessionOwner>();
        media_sessions_open(*owner, *static_cast<const MediaSessionSource*>(src));
        return owner.release();
      },
      .close =
          [](void* context) {
            const std::unique_ptr<MediaSessionOwner> owner(static_cast<MediaSessionOwner*>(context));
            media_sessions_close(*owner);
          },
      .poll =
          [](void* context, MediaSnapshot& out, const SyncEvent& stop, bool showWidget, bool showTitle) {
            poll_media_sessions(out, *static_cast<MediaSessionOwner*>(context), stop, showWidget, showTitle);
          },
      .available = [](void* context) { return media_sessions_available(*static_cast<MediaSessionOwner*>(context)); },
      .execute =
          [](void* context, std::uint64_t token, std::uint32_t command, bool playing) {
            execute_playback_command(*static_cast<MediaSessionOwner*>(context), token, command, playing);
          },
      .source = const_cast<MediaSessionSource*>(&source),
  };
}

}  // namespace orvel
