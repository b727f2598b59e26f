// The control window bound to an EngineApp in this process: registered messages and
// their replies, the power and display notices, and the shut-down on its destruction.
#include "engine/control_window.h"

#include <gtest/gtest.h>

#include "engine/background_pass_win.h"
#include "engine/engine_app.h"

namespace orvel {
namespace {

class ControlWindowTest : public ::testing::Test {
 protected:
  // Registers the engine's window classes once for the whole suite, using this module's handle and
  // a stock icon, and every test's control window is created from them.
  static void SetUpTestSuite() {
    ASSERT_TRUE(register_engine_window_classes(::GetModuleHandleW(nullptr), ::LoadIconW(nullptr, IDI_APPLICATION)));
  }

  void SetUp() override {
    app.reloadMessage = ::RegisterWindowMessageW(kReloadSettingsMessage);
    register_status_messages(app);
    app.backgroundManager = std::make_unique<BackgroundManager>(std::wstring(), system_background_platform());
    // The EngineApp's address is the creation parameter that binds the window to this fixture's
    // app. The message ids are registered just above so that each test can send them.
    app.controlWindow.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kControlWindowClass, L"Orvel Wallpaper", WS_POPUP, 0, 0,
                                              0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), &app));
    ASSERT_TRUE(app.controlWindow);
  }

  void TearDown() override {
    // The shut-down posts a quit message; keep it from the next test.
    app.controlWindow.reset();
    // Removes messages of every window and range, not only the quit message, until the thread's
    // queue is empty.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // The LRESULT is cut to 32 bits, the width of the reply words the tests compare.
  std::uint32_t send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<std::uint32_t>(::SendMessageW(app.controlWindow.get(), message, wParam, lParam));
  }

  EngineApp app;
};

TEST_F(ControlWindowTest, ReloadRequestIsAnsweredAndOnlyWParam1MarksAReload) {
  // Every wParam is answered with 1, but only wParam 1 sets reloadPending.
  EXPECT_EQ(send(app.reloadMessage, 0), 1u);
  EXPECT_EQ(app.reloadPending, 0) << "a second engine's probe reloads nothing";
  EXPECT_EQ(send(app.reloadMessage, 2), 1u);
  EXPECT_EQ(app.reloadPending, 0);
  EXPECT_EQ(send(app.reloadMessage, 1), 1u);
  EXPECT_EQ(app.reloadPending, 1);
}

TEST_F(ControlWindowTest, StatusRepliesReadTheEnginesFields) {
  // The reply is sessionPalette + 1, so palette indices 0 to 4 answer 1 to 5, never 0.
  EXPECT_GE(send(app.sessionPaletteMessage), 1u);
  EXPECT_LE(send(app.sessionPaletteMessage), 5u);
  EXPECT_EQ(send(app.sessionPaletteMessage), app.sessionPalette + 1);

  app.measuredFps = 60;
  app.refreshHz = 144;
  // The word is 60 << 16 | 144 = 3932160 + 144, with the frame rate in the high half and the
  // refresh rate in the low half. The display reply below is 1440 << 16 | 2560 in the same way.
  EXPECT_EQ(send(app.statsMessage), 3932304u);
  app.displayWidth = 2560;
  app.displayHeight = 1440;
  EXPECT_EQ(send(app.displayPixelsMessage), 94374400u);

  // Constructed: no pass yet, detached, Run value fine, paused.
  EXPECT_EQ(send(app.backgroundStatusMessage), 0x401u);
  // Clearing runValueOk sets the 0x200 flag and clearing paused drops 0x400. The 0xF00 mask hides
  // the pass status in the low bits, so only 0x200 is left while the layer is still detached.
  app.runValueOk = 0;
  app.paused = 0;
  EXPECT_EQ(send(app.backgroundStatusMessage) & 0xF00u, 0x200u);

  // A stopped worker reports player 0 and status 0 + 1, until web audio is audible.
  EXPECT_EQ(send(app.musicStatusMessage), 1u);
  // A web track with a levels tick of now counts as audible web audio (for 550 ms), so the reply
  // turns into the web word. A tick of 0 means no loud levels, and the reply goes back to the
  // stopped worker's 1.
  auto web = std::make_shared<Track>();
  web->playerKind = PlayerKind::YouTubeMusic;
  app.webTrack = web;
  app.webLevelsTick = ::GetTickCount64();
  EXPECT_EQ(send(app.musicStatusMessage), 196615u);
  app.webLevelsTick = 0;
  EXPECT_EQ(send(app.musicStatusMessage), 1u);
}

TEST_F(ControlWindowTest, AFailedRegistrationNeverMatches) {
  app.measuredFps = 60;
  // With statsMessage zeroed, a WM_NULL (message 0) must not be answered with the stats word even
  // though the fps field is set.
  app.statsMessage = 0;
  EXPECT_EQ(send(WM_NULL), 0u);
}

TEST_F(ControlWindowTest, DisplayStateNoticesSwitchDisplayOff) {
  // The 4-byte display state travels in Data. State 0 sets displayOff and state 2 clears it. A
  // DataLength under 4 or another setting GUID leaves it as it was, and both notices sent here
  // answer 1.
  POWERBROADCAST_SETTING setting{};
  setting.PowerSetting = kSessionDisplayStatus;
  setting.DataLength = 4;
  const auto notify = [&] {
    return send(WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(&setting));
  };

  setting.Data[0] = 0;
  EXPECT_EQ(notify(), 1u);
  EXPECT_EQ(app.displayOff, 1);
  setting.Data[0] = 2;  // dimmed counts as on
  notify();
  EXPECT_EQ(app.displayOff, 0);

  setting.Data[0] = 0;
  setting.DataLength = 3;
  notify();
  EXPECT_EQ(app.displayOff, 0) << "too short";
  setting.DataLength = 4;
  setting.PowerSetting = GUID{};
  notify();
  EXPECT_EQ(app.displayOff, 0) << "another setting";
  EXPECT_EQ(send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), 1u);
}

TEST_F(ControlWindowTest, DisplayChangeRereadsTheMonitorAndStartsAFreshPass) {
  // Seeds stale values so that each one can be seen rewritten. The monitor comes back from point
  // (0, 0), the width from SM_CXSCREEN, the attempt count resets to 1 and the pass tick becomes
  // nonzero.
  app.displayWidth = 1;
  app.primaryMonitor = reinterpret_cast<HMONITOR>(1);
  app.passAttempts = 3;
  EXPECT_EQ(send(WM_DISPLAYCHANGE), 0u);
  EXPECT_EQ(app.primaryMonitor, ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  EXPECT_EQ(app.displayWidth, static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(app.passAttempts, 1u);
  EXPECT_NE(app.lastPassTick, 0u);
}

TEST_F(ControlWindowTest, CloseShutsDownAndTheLoopReturnsZero) {
  ::PostMessageW(app.controlWindow.get(), WM_CLOSE, 0, 0);
  // run() pumps messages until WM_QUIT. The close shuts the engine down, sets quitting and
  // releases controlWindow once the window is destroyed, and the loop returns 0.
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(app.quitting, 1);
  EXPECT_FALSE(app.controlWindow) << "released when the window went";
}

TEST_F(ControlWindowTest, TheLoopReturnsTheQuitCode) {
  ::PostQuitMessage(5);
  // run() returns the code of the WM_QUIT it takes, here 5.
  EXPECT_EQ(app.run(), 5);
}

}  // namespace
}  // namespace orvel
