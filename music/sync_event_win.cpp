/*
 * Wraps a Win32 event behind SyncEvent, so its handle can also join other system waits. Each event
 * owns one handle inside State, and a null State means creation failed. wait_for_any hands the
 * handles to one WaitForMultipleObjects call and turns its result into a list index or one of the
 * kWait codes.
 */
#include "music/sync_event.h"

#include <windows.h>

#include "settings/platform/owned.h"

namespace orvel {

struct SyncEvent::State {
  win::UniqueHandle event;
};

SyncEvent::SyncEvent(EventReset reset) noexcept {
  win::UniqueHandle event(::CreateEventW(nullptr, reset == EventReset::Manual, FALSE, nullptr));
  // The State is made only once the handle exists, so valid() is false whenever either step
  // failed.
  if (event) state_.reset(new (std::nothrow) State{std::move(event)});
}

SyncEvent::SyncEvent(SyncEvent&&) noexcept = default;
SyncEvent& SyncEvent::operator=(SyncEvent&&) noexcept = default;
SyncEvent::~SyncEvent() = default;

void SyncEvent::set() const noexcept {
  if (state_) ::SetEvent(state_->event.get());
}

void SyncEvent::reset() const noexcept {
  if (state_) ::ResetEvent(state_->event.get());
}

void* SyncEvent::native_handle() const noexcept { return state_ ? state_->event.get() : nullptr; }

int wait_for_any(std::initializer_list<const SyncEvent*> events, std::uint32_t timeoutMs) noexcept {
  // The array is sized to the system limit, and the count is checked before it is filled.
  HANDLE handles[MAXIMUM_WAIT_OBJECTS];
  if (events.size() == 0 || events.size() > MAXIMUM_WAIT_OBJECTS) return kWaitFailed;
  DWORD count = 0;
  for (const SyncEvent* e : events) {
    if (e == nullptr || !e->valid()) return kWaitFailed;
    handles[count++] = e->native_handle();
  }
  // FALSE waits for any one handle, and Win32 reports the lowest signalled index. That wait also
  // consumes an auto-reset event.
  const DWORD r = ::WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
  // WAIT_OBJECT_0 is 0, while the time-out, abandoned and failure codes lie at or above count, so
  // only real indices pass this test.
  if (r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
  if (r == WAIT_TIMEOUT) return kWaitTimeout;
  return kWaitFailed;
}

}  // namespace orvel
