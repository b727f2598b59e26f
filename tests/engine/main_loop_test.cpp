// The engine's frame loop drawing on a real device on an ordinary window, paced by the
// test substitute of the frame-latency source and timed by this test's clock, which
// moves on 1/60 s at every reading and ends the loop after a fixed number of them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_app.h"
#include "engine/frame_clock.h"
#include "engine/render_device.h"

namespace orvel {

namespace {

constexpr std::uint64_t kStepNs = 16'666'667;  // 1/60 s
constexpr int kReadings = 120;
int readings = 0;

}  // namespace

std::uint64_t frame_clock_ns() {
  if (++readings == kReadings) ::PostQuitMessage(0);
  return static_cast<std::uint64_t>(readings) * kStepNs;
}

namespace {

constexpr wchar_t kTestWindowClass[] = L"OrvelMainLoopTest";

LRESULT CALLBACK test_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  return ::DefWindowProcW(w, m, wp, lp);
}

// Frames 1/60 s apart measure 60 frames a second, whatever drawing and presenting
// cost: the rate is taken at each frame's own time, not at a later reading.
TEST(MainLoop, MeasuresTheFrameRateAtEachFramesOwnTime) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = test_window_proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = kTestWindowClass;
  ASSERT_NE(::RegisterClassW(&wc), 0);
  const HWND window = ::CreateWindowExW(0, kTestWindowClass, L"main loop", WS_POPUP | WS_VISIBLE, 0, 0, 320, 180,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);

  EngineApp app;
  app.surfaceWindow.reset(window);
  app.settings.look.Style = static_cast<std::uint32_t>(WallpaperStyle::BlankCanvas);
  // Loud levels that fade slowly: every frame of the run counts towards the rate.
  app.settings.response.ReleaseMs = 1000;
  app.smoothedLevels.fill(1.0f);
  app.displayWidth = 320;
  app.displayHeight = 180;
  app.paused = 0;
  app.device = std::make_unique<RenderDevice>();
  ASSERT_TRUE(app.device->create(window, 320, 180, 0, 0));

  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(readings, kReadings);
  EXPECT_EQ(app.measuredFps, 60u);
  EXPECT_GT(app.smoothedLevels[0], 0.004f) << "the levels were still loud at the last frame";
}

}  // namespace
}  // namespace orvel
