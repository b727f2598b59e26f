// The colour picker's modal run inside one process: the owner is disabled only while
// the picker is up, and a quit request ends the picker and still reaches the caller.
#include "studio/color_picker.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Creates a visible top-level window to own the picker and destroys it when the test ends.
struct Owner {
  Owner()
      : window(::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr)) {}
  ~Owner() { ::DestroyWindow(window); }
  HWND window;
};

// These are file-level because the timer callback takes no user data: the test sets the owner
// before the timer starts, and the callback records what it saw for the test to check after
// pick_color returns.
HWND owner_seen = nullptr;
bool owner_enabled_during_run = true;

// Runs inside the picker's message loop while pick_color blocks. The timer is killed first so that
// it fires only once; the callback then samples the owner's enabled state and closes the picker
// with WM_CLOSE.
void CALLBACK close_picker(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  owner_enabled_during_run = ::IsWindowEnabled(owner_seen) != FALSE;
  ::PostMessageW(::FindWindowW(kColorPickerClass, nullptr), WM_CLOSE, 0, 0);
}

TEST(ColorPickerRun, TheOwnerIsDisabledOnlyWhileThePickerIsUp) {
  const Owner owner;
  ASSERT_NE(owner.window, nullptr);
  owner_seen = owner.window;
  // A thread timer with no window is dispatched by whatever loop pumps this thread, here the
  // picker's own, 200 ms later.
  ASSERT_NE(::SetTimer(nullptr, 0, 200, close_picker), 0u);
  const PickedColor picked = pick_color(owner.window, 0x0000FF);
  EXPECT_FALSE(picked.accepted) << "closed from the system menu";
  EXPECT_FALSE(owner_enabled_during_run);
  EXPECT_TRUE(::IsWindowEnabled(owner.window));
  EXPECT_EQ(::FindWindowW(kColorPickerClass, nullptr), nullptr);
}

TEST(ColorPickerRun, AQuitRequestEndsThePickerAndReachesTheCallersLoop) {
  const Owner owner;
  ASSERT_NE(owner.window, nullptr);
  ::PostQuitMessage(7);
  const PickedColor picked = pick_color(owner.window, 0x0000FF);
  EXPECT_FALSE(picked.accepted);
  EXPECT_EQ(::FindWindowW(kColorPickerClass, nullptr), nullptr);
  EXPECT_TRUE(::IsWindowEnabled(owner.window));
  // Once it has ended, the picker must post the quit again with the same exit code, so that the
  // caller's own loop still stops.
  MSG message{};
  ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again for the caller";
  EXPECT_EQ(message.wParam, 7u);
}

}  // namespace
}  // namespace orvel
