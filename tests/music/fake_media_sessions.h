// Scripted media sessions: a MediaSessionSource over a world the test describes (the
// manager, the sessions in the platform's order, which one is current, each one's
// playback info, controls, timeline, title and thumbnail). Time is the fake's own: the
// tick count moves only by the wait steps the logic asks for and by the test. It
// records the wait steps, the commands sent, the requests made and every reference the
// logic holds, so a test can see that all were given back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "music/cover_format.h"
#include "music/media_session_source.h"
#include "music/sync_event.h"

namespace orvel::test {

// How a fake control answers whether it is enabled: On and Off are read successfully as true and
// false, while Fails makes the reading itself fail and leaves the caller's flag untouched (see
// flag below).
enum class Flag : std::uint8_t { On, Off, Fails };

// How an asynchronous request goes: it completes (or ends otherwise) this long after it
// was made, or never leaves Started.
struct FakeRequest {
  bool made = true;  // false: the call that starts it fails
  // Measured on the fake clock from the moment the request was made. With 0 the request has
  // already ended when it is first polled.
  std::uint64_t afterMs = 0;
  // Keeps the state at Started whatever the clock says. async_state checks this before it looks at
  // the time.
  bool never = false;
  // The state reported once afterMs has passed, so a test can script a request that ends in any
  // state, not only Completed.
  AsyncState ends = AsyncState::Completed;
  // Takes precedence over never and over the time: async_state reports Unreadable from the first
  // poll.
  bool stateUnreadable = false;
  // When false, async_result hands back null even after the request has ended, and no result
  // object is created.
  bool yieldsResult = true;
};

// One session of the scripted world, addressed by its index in sessions. Each readable flag makes
// the matching source call return false without writing its output. hasInfo, hasControls and a
// missing thumbnail instead make the calls that create objects return null.
struct FakeSession {
  std::wstring appId;
  bool appIdReadable = true;
  bool hasInfo = true;
  std::int32_t status = kSessionPlaying;
  bool statusReadable = true;
  bool hasControls = true;
  Flag play = Flag::On;
  Flag pause = Flag::On;
  Flag toggle = Flag::Off;
  Flag next = Flag::On;
  Flag previous = Flag::On;
  bool rateReadable = true;
  std::optional<double> rate;
  bool timelineReadable = true;
  TimelineReading timeline{0, 2000000000, 500000000, false, 0};  // 200 s, at 50 s
  // Scripts the request that request_properties starts; its result object is of kind Properties
  // for this session.
  FakeRequest properties;
  bool titleReadable = true;
  std::wstring title = L"Song";
  // With nullopt, open_thumbnail returns null without counting an open. When present,
  // read_thumbnail copies these bytes out as they are.
  std::optional<std::vector<std::uint8_t>> thumbnail;
  // Scripts the stream request that open_thumbnail starts; its result is a Stream object carrying
  // this session's index.
  FakeRequest thumbnailOpen;
  bool thumbnailReadable = true;
  // What send_command returns; the command is recorded in commands whether or not it is accepted.
  bool commandsAccepted = true;
};

// One entry of commands: the index of the session the command went to, and the command. The
// defaulted == lets a test compare whole vectors.
struct SentCommand {
  std::size_t session = 0;
  SessionCommand command = SessionCommand::Play;
  bool operator==(const SentCommand&) const = default;
};

// A thumbnail the fake decoder understands: the PNG signature, then width, height and
// a shade (the pixels' blue, green and red).
inline std::vector<std::uint8_t> fake_png(std::uint8_t width, std::uint8_t height, std::uint8_t shade) {
  // Index 8 holds the width, 9 the height and 10 the shade, so fake_png(2, 3, 7) is 11 bytes long
  // and decodes to a 2 by 3 cover.
  return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, width, height, shade};
}

inline std::optional<DecodedCover> decode_fake_png(std::span<const std::uint8_t> bytes, CoverFormat format) {
  // Rejects any other format, fewer than 11 bytes, or a zero width or height. Bytes past the
  // eleventh are ignored.
  if (format != CoverFormat::Png || bytes.size() < 11 || bytes[8] == 0 || bytes[9] == 0) return std::nullopt;
  DecodedCover cover;
  cover.width = bytes[8];
  cover.height = bytes[9];
  // Each of the width times height pixels gets four bytes, the shade three times and then 0xFF, so
  // fake_png(2, 3, 7) decodes to 24 bytes.
  for (std::uint32_t i = 0; i < cover.width * cover.height; ++i) {
    cover.pixels.insert(cover.pixels.end(), {bytes[10], bytes[10], bytes[10], 0xFF});
  }
  return cover;
}

// The world fields are public, so a test sets them before running the logic and may change them
// between steps. The callbacks read them at call time. Every object handed out lives in objects_
// and starts with one reference.
class FakeMediaSessions {
 public:
  // The clock's starting value, which tests also use as the base of their expected times.
  static constexpr std::uint64_t kStart = 100000;

  // The world.
  bool runtimeInits = true;
  FakeRequest manager;
  std::vector<FakeSession> sessions;
  // An index into sessions that current_session turns into a new Session object; nullopt makes
  // that call return null.
  std::optional<std::size_t> current;
  // When false, list_sessions reports zero entries and writes nothing.
  bool listReadable = true;
  // Indices whose list_sessions slot is written as null while still being counted in the returned
  // total.
  std::vector<std::size_t> unreadableEntries;
  // Moved only by wait_step and by the test itself.
  std::uint64_t now = kStart;
  std::int64_t systemNow = 133000000000000000;  // 100-ns ticks since 1601
  std::optional<std::uint64_t> stopAt;          // the stop event is set once the clock gets here

  // What happened.
  std::vector<std::uint32_t> waitSteps;
  std::vector<SentCommand> commands;
  // Holds the value of now at each request_properties call, including calls whose request was not
  // made.
  std::vector<std::uint64_t> propertiesRequests;  // when
  // Counted even when manager.made is false and the call returns null.
  int managerRequests = 0;
  // Counts only calls that found a thumbnail to open.
  int thumbnailOpens = 0;
  // Counts async_cancel calls only; a cancel does not change what async_state reports.
  int cancels = 0;
  int runtimeJoins = 0;
  int runtimeLeaves = 0;
  // Counts each release that takes an object below zero references.
  int overReleases = 0;

  // Copying is deleted because source_ carries this as its self pointer, so a copied source would
  // keep driving the original fixture.
  FakeMediaSessions() : source_(make_source()) {}
  FakeMediaSessions(const FakeMediaSessions&) = delete;
  FakeMediaSessions& operator=(const FakeMediaSessions&) = delete;

  [[nodiscard]] const MediaSessionSource& source() const { return source_; }

  // References the logic still holds.
  [[nodiscard]] int live_references() const {
    int sum = 0;
    for (const Object& o : objects_) sum += o.references;
    return sum;
  }

 private:
  // What an Object stands for. Only Request objects use request, madeAt and yields; yields tells
  // async_result which Kind to create.
  enum class Kind : std::uint8_t { Manager, Session, Info, Controls, Properties, Stream, Request };
  struct Object {
    Kind kind = Kind::Manager;
    std::size_t session = 0;
    // Starts at 1 for the reference handed to the logic.
    int references = 1;
    // A request: when it leaves Started, how, and what it yields.
    FakeRequest request;
    std::uint64_t madeAt = 0;
    Kind yields = Kind::Manager;
  };

  // Recovers the fixture from the self pointer that every callback receives.
  static FakeMediaSessions& me(void* self) { return *static_cast<FakeMediaSessions*>(self); }
  // The MediaObject pointers handed to the logic are addresses of Objects in objects_, so this
  // casts them back.
  static Object& obj(MediaObject* o) { return *reinterpret_cast<Object*>(o); }

  MediaObject* make(Kind kind, std::size_t session = 0) {
    objects_.push_back(Object{kind, session});
    // The address stays valid for the fixture's life because push_back on a deque does not
    // relocate existing elements.
    return reinterpret_cast<MediaObject*>(&objects_.back());
  }
  MediaObject* make_request(const FakeRequest& request, Kind yields, std::size_t session = 0) {
    // When the call is scripted to fail, nothing is created and null is returned.
    if (!request.made) return nullptr;
    MediaObject* o = make(Kind::Request, session);
    obj(o).request = request;
    // Stamped with the current clock, so afterMs is counted from this call.
    obj(o).madeAt = now;
    obj(o).yields = yields;
    return o;
  }
  // Uses at, so an object whose session index lies beyond sessions throws std::out_of_range.
  static FakeSession& session_of(void* self, MediaObject* o) { return me(self).sessions.at(obj(o).session); }
  // Fails returns false and leaves enabled untouched. On and Off write enabled and return true.
  static bool flag(Flag f, bool& enabled) {
    if (f == Flag::Fails) return false;
    enabled = f == Flag::On;
    return true;
  }

  // Every lambda is captureless and finds the fixture through self. That is why the table can be
  // built from this in the constructor.
  MediaSessionSource make_source() {
    return MediaSessionSource{
        .self = this,
        .runtime_init =
            [](void* self) {
              // Counted before the answer, so a failing init still counts as a join.
              ++me(self).runtimeJoins;
              return me(self).runtimeInits;
            },
        .runtime_uninit = [](void* self) { ++me(self).runtimeLeaves; },
        .now_ms = [](void* self) { return me(self).now; },
        .system_time = [](void* self) { return me(self).systemNow; },
        .wait_step =
            [](void* self, const SyncEvent& stop, std::uint32_t ms) {
              FakeMediaSessions& f = me(self);
              f.waitSteps.push_back(ms);
              // A stop that is already set ends the step at once: the length is recorded but the
              // clock stays where it is.
              if (wait_for(stop, 0) == 0) return false;
              f.now += ms;
              // The clock moves by the whole step before stopAt is checked. With stopAt at kStart
              // + 1000 and 400 ms steps, the clock reads kStart + 400, then kStart + 800, and the
              // third step lands on kStart + 1200, sets stop and returns false.
              if (f.stopAt && f.now >= *f.stopAt) {
                stop.set();
                return false;
              }
              return true;
            },
        .retain =
            [](void*, MediaObject* o) {
              // Returns the same pointer after counting the new reference.
              ++obj(o).references;
              return o;
            },
        .release =
            [](void* self, MediaObject* o) {
              // Never frees anything: the Object stays in objects_, so later calls on it still
              // work and its count remains readable.
              if (--obj(o).references < 0) ++me(self).overReleases;
            },
        .async_state =
            [](void* self, MediaObject* o) {
              const Object& r = obj(o);
              if (r.request.stateUnreadable) return AsyncState::Unreadable;
              // For example, a request made at 100000 with afterMs 300 reads Started until now
              // reaches 100300, and reads ends from then on.
              if (r.request.never || me(self).now < r.madeAt + r.request.afterMs) return AsyncState::Started;
              return r.request.ends;
            },
        .async_cancel = [](void* self, MediaObject*) { ++me(self).cancels; },
        .async_result = [](void* self, MediaObject* o) -> MediaObject* {
          const Object& r = obj(o);
          if (!r.request.yieldsResult) return nullptr;
          // Each call creates a new object with its own reference, so calling twice gives two
          // objects to release.
          return me(self).make(r.yields, r.session);
        },
        .request_manager =
            [](void* self) {
              FakeMediaSessions& f = me(self);
              ++f.managerRequests;
              return f.make_request(f.manager, Kind::Manager);
            },
        .current_session = [](void* self, MediaObject*) -> MediaObject* {
          FakeMediaSessions& f = me(self);
          // Each call creates a fresh Session object, even for the same index.
          return f.current ? f.make(Kind::Session, *f.current) : nullptr;
        },
        .list_sessions = [](void* self, MediaObject*, MediaObject** out, std::uint32_t capacity) -> std::uint32_t {
          FakeMediaSessions& f = me(self);
          if (!f.listReadable) return 0;
          // Entries beyond capacity are not reported, and the returned count equals the number of
          // slots written.
          const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(f.sessions.size(), capacity));
          for (std::uint32_t i = 0; i < count; ++i) {
            const bool unreadable =
                std::find(f.unreadableEntries.begin(), f.unreadableEntries.end(), i) != f.unreadableEntries.end();
            // A null slot is still counted in the return value.
            out[i] = unreadable ? nullptr : f.make(Kind::Session, i);
          }
          return count;
        },
        .app_id =
            [](void* self, MediaObject* o, std::uint32_t maxUnits, std::wstring& out) {
              const FakeSession& s = session_of(self, o);
              if (!s.appIdReadable) return false;
              // Passed through clean_runtime_text with the caller's limit, the same path title
              // takes.
              out = clean_runtime_text(s.appId, maxUnits);
              return true;
            },
        .playback_info =
            [](void* self, MediaObject* o) {
              // The Info object carries the same session index, so status and rate calls on it
              // reach the same FakeSession.
              return session_of(self, o).hasInfo ? me(self).make(Kind::Info, obj(o).session) : nullptr;
            },
        .timeline =
            [](void* self, MediaObject* o, TimelineReading& out) {
              const FakeSession& s = session_of(self, o);
              if (!s.timelineReadable) return false;
              out = s.timeline;
              return true;
            },
        .request_properties =
            [](void* self, MediaObject* o) {
              FakeMediaSessions& f = me(self);
              f.propertiesRequests.push_back(f.now);
              // The time is recorded before the request is attempted, so a request scripted to
              // fail still appears in propertiesRequests.
              return f.make_request(session_of(self, o).properties, Kind::Properties, obj(o).session);
            },
        .send_command =
            [](void* self, MediaObject* o, SessionCommand command) {
              FakeMediaSessions& f = me(self);
              f.commands.push_back({obj(o).session, command});
              // The command is recorded before acceptance is checked.
              return session_of(self, o).commandsAccepted;
            },
        .playback_status =
            [](void* self, MediaObject* o, std::int32_t& status) {
              const FakeSession& s = session_of(self, o);
              if (!s.statusReadable) return false;
              status = s.status;
              return true;
            },
        .controls =
            [](void* self, MediaObject* o) {
              return session_of(self, o).hasControls ? me(self).make(Kind::Controls, obj(o).session) : nullptr;
            },
        .playback_rate =
            [](void* self, MediaObject* o, std::optional<double>& rate) {
              const FakeSession& s = session_of(self, o);
              if (!s.rateReadable) return false;
              rate = s.rate;
              return true;
            },
        .control_enabled =
            [](void* self, MediaObject* o, SessionControl control, bool& enabled) {
              const FakeSession& s = session_of(self, o);
              switch (control) {
                case SessionControl::Play:
                  return flag(s.play, enabled);
                case SessionControl::Pause:
                  return flag(s.pause, enabled);
                case SessionControl::PlayPauseToggle:
                  return flag(s.toggle, enabled);
                case SessionControl::Next:
                  return flag(s.next, enabled);
                case SessionControl::Previous:
                  return flag(s.previous, enabled);
              }
              // Reached only for a SessionControl value that no case above names.
              return false;
            },
        .title =
            [](void* self, MediaObject* o, std::uint32_t maxUnits, std::wstring& out) {
              const FakeSession& s = session_of(self, o);
              if (!s.titleReadable) return false;
              out = clean_runtime_text(s.title, maxUnits);
              return true;
            },
        .open_thumbnail = [](void* self, MediaObject* o) -> MediaObject* {
          FakeMediaSessions& f = me(self);
          const FakeSession& s = session_of(self, o);
          // Without a thumbnail, nothing is counted and no request is made.
          if (!s.thumbnail) return nullptr;
          ++f.thumbnailOpens;
          return f.make_request(s.thumbnailOpen, Kind::Stream, obj(o).session);
        },
        .read_thumbnail =
            [](void* self, MediaObject* o, const SyncEvent&, std::vector<std::uint8_t>& bytes) {
              const FakeSession& s = session_of(self, o);
              // Either flag fails the read. The stop event is not consulted, and the bytes come
              // from the session index the Stream object carries.
              if (!s.thumbnailReadable || !s.thumbnail) return false;
              bytes = *s.thumbnail;
              return true;
            },
        .decode = &decode_fake_png,
    };
  }

  // Objects are never erased, so every count stays inspectable after its last release.
  std::deque<Object> objects_;  // never moves an element
  // Declared after objects_; the constructor fills it from make_source, which only stores this and
  // the callbacks.
  MediaSessionSource source_;
};

}  // namespace orvel::test
