// The portable event: every event shares one mutex and one condition variable, which is
// plenty for the handful of events and waiters of the native tests.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "music/sync_event.h"

namespace orvel {
namespace {

struct Hub {
  std::mutex mutex;
  std::condition_variable changed;
};

Hub& hub() {
  static Hub h;
  return h;
}

}  // namespace

struct SyncEvent::State {
  bool manual = false;
  bool signalled = false;
};

SyncEvent::SyncEvent(EventReset reset) noexcept
    : state_(new (std::nothrow) State{reset == EventReset::Manual, false}) {}

SyncEvent::SyncEvent(SyncEvent&&) noexcept = default;
SyncEvent& SyncEvent::operator=(SyncEvent&&) noexcept = default;
SyncEvent::~SyncEvent() = default;

void SyncEvent::set() const noexcept {
  if (!state_) return;
  Hub& h = hub();
  {
    std::lock_guard lock(h.mutex);
    state_->signalled = true;
  }
  h.changed.notify_all();
}

void SyncEvent::reset() const noexcept {
  if (!state_) return;
  std::lock_guard lock(hub().mutex);
  state_->signalled = false;
}

void* SyncEvent::native_handle() const noexcept { return nullptr; }

int wait_for_any(std::initializer_list<const SyncEvent*> events, std::uint32_t timeoutMs) noexcept {
  if (events.size() == 0 || events.size() > 64) return kWaitFailed;
  for (const SyncEvent* e : events) {
    if (e == nullptr || !e->valid()) return kWaitFailed;
  }
  // The first signalled event in list order, consumed when it resets itself.
  const auto take_signalled = [&events]() {
    int index = 0;
    for (const SyncEvent* e : events) {
      SyncEvent::State& s = *e->state_;
      if (s.signalled) {
        if (!s.manual) s.signalled = false;
        return index;
      }
      ++index;
    }
    return kWaitTimeout;
  };
  Hub& h = hub();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock lock(h.mutex);
  for (;;) {
    const int index = take_signalled();
    if (index != kWaitTimeout) return index;
    // A set that raced the time-out still counts.
    if (h.changed.wait_until(lock, deadline) == std::cv_status::timeout) return take_signalled();
  }
}

}  // namespace orvel
