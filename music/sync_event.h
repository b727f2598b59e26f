// An event object with set, reset and a bounded wait for the first of several. In the
// Windows build it is a Win32 event (its handle can join other waits, e.g. the engine's
// MsgWaitForMultipleObjectsEx); the native build has a portable one, so the worker's
// thread handshakes run natively too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace orvel {

enum class EventReset : std::uint8_t { Manual, Auto };

// What a wait returned besides the index of the event that ended it.
inline constexpr int kWaitTimeout = -1;
inline constexpr int kWaitFailed = -2;

class SyncEvent {
 public:
  // Created unsignalled; valid() tells whether creation worked.
  explicit SyncEvent(EventReset reset) noexcept;
  SyncEvent(SyncEvent&&) noexcept;
  SyncEvent& operator=(SyncEvent&&) noexcept;
  ~SyncEvent();

  [[nodiscard]] bool valid() const noexcept { return state_ != nullptr; }
  void set() const noexcept;
  void reset() const noexcept;
  // The Win32 event handle in the Windows build; null in the native build.
  [[nodiscard]] void* native_handle() const noexcept;

 private:
  struct State;
  friend int wait_for_any(std::initializer_list<const SyncEvent*> events, std::uint32_t timeoutMs) noexcept;
  std::unique_ptr<State> state_;
};

// Waits until one of the events is signalled (consuming it when it resets itself) or
// timeoutMs passes. Returns the index of the first signalled event in the list,
// kWaitTimeout, or kWaitFailed (an invalid event, more than 64 events).
[[nodiscard]] int wait_for_any(std::initializer_list<const SyncEvent*> events, std::uint32_t timeoutMs) noexcept;

[[nodiscard]] inline int wait_for(const SyncEvent& event, std::uint32_t timeoutMs) noexcept {
  return wait_for_any({&event}, timeoutMs);
}

}  // namespace orvel
