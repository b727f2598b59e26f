// The playback button windows and the tray menu of an EngineApp in this process, with a
// desktop of the test's own: a "Progman" window registered as the shell window and in
// front, and a surface window of 960 x 540 at the screen's corner.
#include "engine/playback_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/background_pass_win.h"
#include "engine/control_window.h"
#include "engine/desktop_layer.h"
#include "engine/engine_app.h"
#include "engine/tray.h"

namespace orvel {
namespace {

LRESULT CALLBACK plain_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  return ::DefWindowProcW(w, m, wp, lp);
}

RECT window_rect(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  return r;
}

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PlaybackButtonsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(register_engine_window_classes(module, ::LoadIconW(nullptr, IDI_APPLICATION)));
    WNDCLASSW wc{};
    wc.lpfnWndProc = plain_window_proc;
    wc.hInstance = module;
    wc.lpszClassName = L"Progman";
    ASSERT_TRUE(::RegisterClassW(&wc));
    shell =
        ::CreateWindowExW(0, L"Progman", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, module, nullptr);
    ASSERT_TRUE(shell);
    // The shell's registration call is not in the headers.
    using SetShellWindowFn = BOOL(WINAPI*)(HWND);
    const auto setShellWindow = reinterpret_cast<SetShellWindowFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetShellWindow")));
    ASSERT_TRUE(setShellWindow && setShellWindow(shell)) << "another shell window exists";
  }

  static void TearDownTestSuite() { ::DestroyWindow(shell); }

  void SetUp() override {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    app.instance = module;
    app.controlWindow.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kControlWindowClass, L"Orvel Wallpaper", WS_POPUP, 0, 0,
                                              0, 0, nullptr, nullptr, module, &app));
    ASSERT_TRUE(app.controlWindow);
    // Never activated: Wine waits seconds for an activated window to go.
    app.surfaceWindow.reset(::CreateWindowExW(WS_EX_NOACTIVATE, kSurfaceWindowClass, nullptr, WS_POPUP, 0, 0, 960, 540,
                                              nullptr, nullptr, module, &app));
    ASSERT_TRUE(app.surfaceWindow);
    ::ShowWindow(app.surfaceWindow.get(), SW_SHOWNA);
    app.backgroundManager = std::make_unique<BackgroundManager>(std::wstring(), system_background_platform());
    app.primaryMonitor = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // The default widget rendered at 1920 x 1080, shown on a surface of half that size.
    app.displayWidth = 1920;
    app.displayHeight = 1080;
    app.paused = 0;
    app.settings.widget.ShowCover = 1;
    app.nowPlaying.track = make_cover_track(PlayerKind::Spotify, 1, 1, {0x20, 0x40, 0xC0, 0xFF});
    app.nowPlaying.playback.playing = 1;
    app.nowPlaying.playback.canPlayPause = 1;
    app.nowPlaying.playback.canPrevious = 1;
    app.nowPlaying.playback.canNext = 1;
    app.nowPlaying.playback.progress = 0.5f;
    // The desktop is in front, as after a click on it.
    ASSERT_TRUE(::SetForegroundWindow(shell));
  }

  void TearDown() override {
    app.surfaceWindow.reset();
    app.controlWindow.reset();
    // The shut-down posts a quit message; keep it from the next test.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  bool visible(std::uint32_t command) const {
    const HWND button = app.buttonWindows[command];
    return button && ::IsWindowVisible(button);
  }

  LRESULT hit_test(std::uint32_t command) { return ::SendMessageW(app.buttonWindows[command], WM_NCHITTEST, 0, 0); }

  static HWND shell;
  EngineApp app;
};

HWND PlaybackButtonsTest::shell = nullptr;

// The default widget on a 1920 x 1080 render has its bar at y 925.776 with height
// 31.104 and buttons 22.39 wide at x 1453.95, 1476.35 and 1595.65: halved on the surface.
constexpr RECT kButtonRects[3] = {{727, 463, 738, 478}, {738, 463, 749, 478}, {798, 463, 809, 478}};

TEST_F(PlaybackButtonsTest, ButtonsLieOverTheDrawnButtonsAndTakeClicks) {
  update_playback_buttons(app);
  const wchar_t* titles[3] = {L"Previous track", L"Play or pause", L"Next track"};
  for (std::uint32_t c = 0; c < 3; ++c) {
    const HWND button = app.buttonWindows[c];
    ASSERT_TRUE(button) << c;
    EXPECT_TRUE(::IsWindowVisible(button)) << c;
    EXPECT_TRUE(window_rect(button) == kButtonRects[c]) << c;
    wchar_t title[32] = {};
    ::GetWindowTextW(button, title, 32);
    EXPECT_STREQ(title, titles[c]);
    EXPECT_EQ(::GetWindow(button, GW_OWNER), app.controlWindow.get());
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(button, GWL_EXSTYLE));
    const DWORD wanted = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    EXPECT_EQ(exStyle & wanted, wanted) << c;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(button, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 1);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    EXPECT_EQ(hit_test(c), HTCLIENT) << c;
    EXPECT_EQ(::SendMessageW(button, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  }
}

TEST_F(PlaybackButtonsTest, AButtonWhoseControlIsNotOfferedHidesAndLetsClicksThrough) {
  update_playback_buttons(app);
  app.nowPlaying.playback.canPrevious = 0;
  EXPECT_EQ(hit_test(0), HTTRANSPARENT) << "before the next update";
  update_playback_buttons(app);
  EXPECT_FALSE(visible(0));
  EXPECT_TRUE(visible(1));
  EXPECT_TRUE(visible(2));
}

TEST_F(PlaybackButtonsTest, ButtonsThatWouldLeaveThePrimaryMonitorStayHidden) {
  // Shifted so that the first two buttons begin left of the screen.
  ::SetWindowPos(app.surfaceWindow.get(), nullptr, -740, 0, 960, 540, SWP_NOZORDER | SWP_NOACTIVATE);
  update_playback_buttons(app);
  EXPECT_FALSE(visible(0));
  EXPECT_FALSE(visible(1));
  ASSERT_TRUE(visible(2));
  const RECT moved{kButtonRects[2].left - 740, kButtonRects[2].top, kButtonRects[2].right - 740,
                   kButtonRects[2].bottom};
  EXPECT_TRUE(window_rect(app.buttonWindows[2]) == moved);
}

TEST_F(PlaybackButtonsTest, ButtonsHideWhenTheDesktopLeavesTheFrontAndComeBack) {
  update_playback_buttons(app);
  ASSERT_TRUE(visible(1));
  // Any other window; this one is at hand.
  ASSERT_TRUE(::SetForegroundWindow(app.controlWindow.get()));
  EXPECT_FALSE(is_desktop_foreground());
  EXPECT_EQ(hit_test(1), HTTRANSPARENT);
  update_playback_buttons(app);
  EXPECT_FALSE(visible(0) || visible(1) || visible(2));

  ASSERT_TRUE(::SetForegroundWindow(shell));
  update_playback_buttons(app);
  EXPECT_TRUE(visible(0) && visible(1) && visible(2));
}

TEST_F(PlaybackButtonsTest, NothingIsShownWhilePausedOrWithoutASurface) {
  app.paused = 1;
  update_playback_buttons(app);
  EXPECT_FALSE(app.buttonWindows[0] || app.buttonWindows[1] || app.buttonWindows[2]) << "made only when needed";
  app.paused = 0;
  update_playback_buttons(app);
  ASSERT_TRUE(visible(0));
  hide_playback_buttons(app);
  EXPECT_FALSE(visible(0) || visible(1) || visible(2));
  update_playback_buttons(app);
  app.surfaceWindow.reset();
  update_playback_buttons(app);
  EXPECT_FALSE(visible(0) || visible(1) || visible(2));
}

TEST_F(PlaybackButtonsTest, ButtonsGoWithTheControlWindow) {
  update_playback_buttons(app);
  const HWND button = app.buttonWindows[1];
  ASSERT_TRUE(button);
  ::DestroyWindow(app.controlWindow.get());
  EXPECT_FALSE(::IsWindow(button));
  EXPECT_FALSE(app.buttonWindows[0] || app.buttonWindows[1] || app.buttonWindows[2]);
}

// Reads the popup menu that opens on this process's UI thread, then picks an item (or
// none) with the keyboard.
struct MenuReader {
  HWND owner;
  int downs = -1;  // -1: dismiss
  std::wstring items;

  void run() {
    HWND menu = nullptr;
    for (int i = 0; i < 200 && !menu; ++i) {
      menu = ::FindWindowW(L"#32768", nullptr);
      if (!menu) ::Sleep(25);
    }
    if (!menu) {
      // Whatever opened must not wait for keys forever.
      ::PostMessageW(owner, WM_CANCELMODE, 0, 0);
      return;
    }
    const auto handle = reinterpret_cast<HMENU>(::SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(handle); ++i) {
      const UINT state = ::GetMenuState(handle, static_cast<UINT>(i), MF_BYPOSITION);
      wchar_t text[64] = {};
      ::GetMenuStringW(handle, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      items += (state & MF_SEPARATOR) ? std::wstring(L"----") : std::wstring(text);
      if (state & MF_CHECKED) items += L" [x]";
      items += L"|";
    }
    if (downs < 0) {
      ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    for (int i = 0; i < downs; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  }
};

std::wstring open_menu(EngineApp& app, int downs) {
  MenuReader reader{app.controlWindow.get(), downs};
  std::thread thread([&] { reader.run(); });
  show_tray_menu(app);
  thread.join();
  return reader.items;
}

TEST_F(PlaybackButtonsTest, TrayMenuOffersTheMediaItemsAndTogglesThePause) {
  EXPECT_EQ(open_menu(app, -1),
            L"Open Orvel Settings|Previous track|Pause song|Next track|Pause animation|----|Exit live engine|");
  // Down five times from no selection: "Pause animation".
  EXPECT_FALSE(open_menu(app, 5).empty());
  EXPECT_EQ(app.userPaused, 1);
  EXPECT_EQ(open_menu(app, -1), L"Open Orvel Settings|Pause animation [x]|----|Exit live engine|")
      << "paused: no media items, and the pause is checked";
}

TEST_F(PlaybackButtonsTest, TrayMenuExitDestroysTheControlWindow) {
  // Past the four items above "Pause animation", it and the separator.
  EXPECT_FALSE(open_menu(app, 6).empty());
  EXPECT_FALSE(app.controlWindow);
  EXPECT_EQ(app.quitting, 1);
}

}  // namespace
}  // namespace orvel
