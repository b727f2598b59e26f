#include "engine/control_replies.h"
#include "engine/desktop_layer.h"
#include "engine/engine_app.h"
#include "engine/frame_clock.h"
#include "engine/frame_decisions.h"
#include "engine/pause_policy.h"
#include "engine/playback_buttons.h"
#include "engine/render_device.h"

namespace orvel {

namespace {

// At most this many messages are dispatched before the loop looks at the scene again.
constexpr int kMessagesPerPump = 64;

BandLevels raw_levels(const EngineApp& app, bool webAudible) {
  return webAudible ? app.webLevels : app.media.copy_levels();
}

}  // namespace

int EngineApp::run() {
  for (;;) {
    if (quitting) return 0;
    MSG msg;
    for (int i = 0; i < kMessagesPerPump && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (quitting) return 0;

    // While a browser tab is audible it replaces the media session: no controls, no title.
    const bool webAudible = web_audio_audible(webLevelsTick, ::GetTickCount64());
    NowPlaying candidate = webAudible ? NowPlaying{webTrack, PlaybackState{}, 0} : media.copy_now_playing();
    nowPlaying.token = candidate.token;
    const NowPlayingChange change = compare_now_playing(nowPlaying, candidate);
    if (change != NowPlayingChange::None) {
      nowPlaying = std::move(candidate);
      redraw = 1;
      if (change == NowPlayingChange::RedrawAndButtons) update_playback_buttons(*this);
    }

    const bool spins =
        disc_spins(paused != 0, settings.widget, nowPlaying.track.get(), webAudible, nowPlaying.playback.playing == 1);
    bool animating = spins;
    if (!spins && !paused) {
      animating = loudest_level(smoothedLevels) > kSilentLevel ||
                  loudest_level(shape_levels(raw_levels(*this, webAudible), settings.response)) > kSilentLevel;
    }

    const LoopWait wait = choose_wait(
        {device && surfaceWindow, displayOff != 0, covered != 0, occluded != 0, animating, redraw != 0, paused != 0});
    HANDLE handle = nullptr;
    if (wait == LoopWait::Frame) handle = device->waitable.get();
    if (wait == LoopWait::ChangedEvent) handle = static_cast<HANDLE>(media.changed_event().native_handle());
    // Wakes on the handle and on any input, posted or sent message, the timer included.
    const DWORD woke = ::MsgWaitForMultipleObjectsEx(handle ? 1 : 0, handle ? &handle : nullptr, INFINITE, QS_ALLINPUT,
                                                     MWMO_INPUTAVAILABLE);
    if (woke == WAIT_FAILED) return 1;
    if (wait == LoopWait::Frame && woke == WAIT_OBJECT_0 && device && surfaceWindow) draw_frame(webAudible);
  }
}

void EngineApp::draw_frame(bool webAudible) {
  // The frame's one reading of the clock: its smoothing step and its place in the
  // frame-rate window, however long drawing and presenting take.
  const std::uint64_t startNs = frame_clock_ns();
  const double dt = frame_seconds(lastFrameNs, startNs, refreshHz);
  if (!paused) {
    const BandLevels targets = shape_levels(raw_levels(*this, webAudible), settings.response);
    smooth_levels(smoothedLevels, targets, smoothing_coefficients(dt, settings.response));
  }
  lastFrameNs = startNs;
  const std::uint32_t syncInterval = sync_interval(settings.system.Efficient == 1, refreshHz);

  const bool webAudibleNow = web_audio_audible(webLevelsTick, ::GetTickCount64());
  const bool spinning =
      disc_spins(paused != 0, settings.widget, nowPlaying.track.get(), webAudibleNow, nowPlaying.playback.playing == 1);
  if (spinning) discSeconds += dt;
  const float discAngle = disc_angle(settings.widget.CoverShape, discSeconds);

  if (redraw && !device->resize(surfaceWindow.get(), displayWidth, displayHeight, settings.system.Efficient)) {
    redraw = 0;
    detach_from_desktop(*this);
    update_pause_state(*this);
    return;
  }
  const HRESULT hr = device->render_and_present(settings, palette_index(*this), smoothedLevels, syncInterval,
                                                settings.widget, nowPlaying.track, discAngle, nowPlaying.playback);
  redraw = 0;
  if (hr == DXGI_STATUS_OCCLUDED) {
    // Paused until the housekeeping timer's presentation test sees the output again.
    occluded = 1;
    update_pause_state(*this);
  } else if (FAILED(hr)) {
    // Device lost or any other failure: drop it; housekeeping attaches again later.
    detach_from_desktop(*this);
    update_pause_state(*this);
  } else {
    const bool counts = spinning || (!paused && loudest_level(smoothedLevels) > kSilentLevel);
    measure_frame_rate(fpsWindowStart, fpsFrames, measuredFps, counts, startNs);
  }
}

}  // namespace orvel
