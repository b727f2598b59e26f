// Media sessions scripted for the worker tests: the polls return prepared snapshots,
// commands and flags are recorded, and a poll can be held at a gate (which also opens
// on the worker's stop event) so that requests pile up while the thread is busy.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "music/media_worker.h"
#include "music/media_worker_sessions.h"
#include "music/sync_event.h"

namespace orvel::test {

// Polls pred for up to ten seconds: long enough for a loaded machine.
inline bool eventually(const std::function<bool()>& pred) {
  for (int i = 0; i < 2000; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}

// Sessions that never show a player and never have a manager: every poll gives the
// empty snapshot.
inline MediaSessionOps no_media_session_ops() {
  return MediaSessionOps{
      .open = [](void*) -> void* { return nullptr; },
      .close = [](void*) {},
      .poll = [](void*, MediaSnapshot& out, const SyncEvent&, bool, bool) { out = MediaSnapshot{}; },
      .available = [](void*) { return false; },
      .execute = [](void*, std::uint64_t, std::uint32_t, bool) {},
      .source = nullptr,
  };
}

struct ScriptedSessions {
  struct Flags {
    bool showWidget = false;
    bool showTitle = false;
  };

  std::mutex mutex;
  // Poll i returns snapshots[min(i, size - 1)]; none gives the empty snapshot.
  std::vector<MediaSnapshot> snapshots;
  bool available = false;
  // Polls from this index on wait at the gate.
  std::size_t holdFromPoll = SIZE_MAX;
  int opened = 0;
  int closed = 0;
  std::size_t polls = 0;
  std::vector<Flags> flags;
  std::vector<PendingCommand> executed;

  SyncEvent gate{EventReset::Manual};
  SyncEvent heldAtGate{EventReset::Auto};
  SyncEvent commandRan{EventReset::Auto};

  MediaSessionOps ops() {
    return MediaSessionOps{
        .open = [](void* source) -> void* {
          auto* self = static_cast<ScriptedSessions*>(source);
          std::lock_guard lock(self->mutex);
          ++self->opened;
          return self;
        },
        .close =
            [](void* context) {
              auto* self = static_cast<ScriptedSessions*>(context);
              std::lock_guard lock(self->mutex);
              ++self->closed;
            },
        .poll =
            [](void* context, MediaSnapshot& out, const SyncEvent& stop, bool showWidget, bool showTitle) {
              auto* self = static_cast<ScriptedSessions*>(context);
              std::size_t index = 0;
              {
                std::lock_guard lock(self->mutex);
                index = self->polls++;
                self->flags.push_back({showWidget, showTitle});
              }
              if (index >= self->holdFromPoll) {
                self->heldAtGate.set();
                (void)wait_for_any({&stop, &self->gate}, 10000);
              }
              std::lock_guard lock(self->mutex);
              out = self->snapshots.empty() ? MediaSnapshot{}
                                            : self->snapshots[std::min(index, self->snapshots.size() - 1)];
            },
        .available =
            [](void* context) {
              auto* self = static_cast<ScriptedSessions*>(context);
              std::lock_guard lock(self->mutex);
              return self->available;
            },
        .execute =
            [](void* context, std::uint64_t token, std::uint32_t command, bool playing) {
              auto* self = static_cast<ScriptedSessions*>(context);
              {
                std::lock_guard lock(self->mutex);
                self->executed.push_back({token, command, static_cast<std::uint8_t>(playing ? 1 : 0)});
              }
              self->commandRan.set();
            },
        .source = this,
    };
  }
};

// The session thread's wait between polls, with each asked length recorded. Stepped,
// the time between polls passes only when the test sets `step`; a command or the stop
// event still ends the wait at once.
struct RecordedPollWait {
  std::mutex mutex;
  std::vector<std::uint32_t> asked;
  bool stepped = false;
  SyncEvent step{EventReset::Auto};

  static int wait(void* context, const SyncEvent& stop, const SyncEvent& command, std::uint32_t ms) {
    auto* self = static_cast<RecordedPollWait*>(context);
    {
      std::lock_guard lock(self->mutex);
      self->asked.push_back(ms);
    }
    if (!self->stepped) return wait_for_any({&stop, &command}, ms);
    const int woke = wait_for_any({&stop, &command, &self->step}, 60000);
    return woke == 2 ? kWaitTimeout : woke;
  }
};

}  // namespace orvel::test
