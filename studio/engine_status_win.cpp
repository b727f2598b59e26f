/*
 * Polls the live engine once per call. It finds the engine's control window by class and fills a
 * StatusPollContext from the page, the draft's flags, the music consent and the cached palette and
 * player kind. gather_engine_replies asks its questions through the ask lambda, and
 * engine_status_outcome turns the replies into the status text and optional values, which are
 * copied into the app.
 */
#include "studio/engine_status.h"

#include <cstdint>
#include <optional>

#include "settings/file_access.h"
#include "settings/process_helpers.h"
#include "studio/page_tables.h"
#include "studio/status_texts.h"
#include "studio/studio_app.h"
#include "studio/studio_window.h"

namespace orvel {

namespace {

// Each question waits at most this long, and SMTO_ABORTIFHUNG returns at once for a hung engine
// window.
constexpr UINT kQuestionTimeoutMs = 55;

// Gives the message id the app holds for each question. 0, also returned for any other value,
// makes ask skip the question.
UINT message_id(const StudioApp& app, EngineMessage message) {
  switch (message) {
    case EngineMessage::DisplayPixels:
      return app.displayPixelsMessage;
    case EngineMessage::BackgroundStatus:
      return app.backgroundStatusMessage;
    case EngineMessage::Stats:
      return app.statsMessage;
    case EngineMessage::SessionPalette:
      return app.sessionPaletteMessage;
    case EngineMessage::MusicStatus:
      return app.musicStatusMessage;
  }
  return 0;
}

void invalidate(HWND window) {
  if (window) ::InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

DisplaySize primary_display() {
  const std::uint64_t pixels = display_pixels(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  return {display_width(pixels), display_height(pixels)};
}

void poll_engine_status(StudioApp& app) {
  const HWND engine = ::FindWindowW(kControlWindowClass, nullptr);
  StatusPollContext context;
  context.page = app.page;
  context.dynamic = app.draft.look.Dynamic == 1;
  context.showCover = app.draft.widget.ShowCover == 1;
  // Only the Music page shows the consent, so only it reads the registry.
  context.musicConsent = app.page == kMusicPage && has_music_consent();
  context.sessionPalette = static_cast<std::int32_t>(app.sessionPalette);
  context.playerKind = app.playerKind;

  // A missing window, a zero id, a failed call or a time-out all give nothing. Otherwise only the
  // reply's low 32 bits are kept.
  const auto ask = [&](EngineMessage message) -> std::optional<std::uint32_t> {
    const UINT id = message_id(app, message);
    if (!engine || id == 0) return std::nullopt;
    DWORD_PTR reply = 0;
    if (!::SendMessageTimeoutW(engine, id, 0, 0, SMTO_ABORTIFHUNG, kQuestionTimeoutMs, &reply)) return std::nullopt;
    return static_cast<std::uint32_t>(reply & 0xFFFFFFFFu);
  };
  const EngineStatusOutcome outcome = engine_status_outcome(context, gather_engine_replies(context, ask));

  // The monitor is asked only when the engine did not say.
  const DisplaySize display = outcome.engineDisplay ? *outcome.engineDisplay : primary_display();
  // layout_controls runs only when the width or the height changed.
  if (display.width != app.displayWidth || display.height != app.displayHeight) {
    app.displayWidth = display.width;
    app.displayHeight = display.height;
    layout_controls(app);
  }
  // A palette in the outcome is stored and repaints both the gradient preview and the preview,
  // whether or not it differs from the stored one.
  if (outcome.sessionPalette) {
    app.sessionPalette = static_cast<std::uint32_t>(*outcome.sessionPalette);
    invalidate(::GetDlgItem(app.mainWindow, kGradientRangePreview));
    invalidate(app.previewWindow);
  }
  if (outcome.playerKind) {
    app.playerKind = *outcome.playerKind;
    invalidate(app.previewWindow);
  }
  // The status window is written only when the text changed. lastEngineText follows even when that
  // window is missing.
  if (outcome.text != app.lastEngineText) {
    if (app.engineStatus) ::SetWindowTextW(app.engineStatus, outcome.text.c_str());
    app.lastEngineText = outcome.text;
  }
}

}  // namespace orvel
