/*
 * Carries out the draft-model decisions against the window, the files and the engine. The pure
 * choices come from the draft-slot and style-draft helpers; this code adds the save timer, the
 * page controls, settings.ini and the reload message. Each style-draft change goes through
 * mark_styles_dirty, and save_style_drafts is the only place that clears stylesDirty.
 */
#include "studio/draft_model.h"

#include <string>

#include "settings/process_helpers.h"
#include "settings/program_names.h"
#include "settings/settings_files.h"
#include "studio/draft_slots.h"
#include "studio/engine_status.h"
#include "studio/studio_app.h"
#include "studio/studio_pages.h"
#include "studio/studio_window.h"
#include "studio/style_drafts_files.h"

namespace orvel {

namespace {

// Sent as wParam with the registered reload message.
constexpr WPARAM kReloadFromFile = 1;
// A hung engine is skipped at once; a slow one costs the studio at most this long.
constexpr UINT kReloadTimeoutMs = 150;

void mark_styles_dirty(StudioApp& app) {
  app.stylesDirty = 1;
  // Setting the timer again restarts it: the file is written after the last change.
  ::SetTimer(app.mainWindow, kStyleDraftsTimer, kStyleDraftsSaveDelayMs, nullptr);
}

ApplyOutcome ask_engine_to_reload(HWND engine) {
  const UINT id = ::RegisterWindowMessageW(kReloadSettingsMessage);
  DWORD_PTR reply = 0;
  const bool sent =
      id != 0 && ::SendMessageTimeoutW(engine, id, kReloadFromFile, 0, SMTO_ABORTIFHUNG, kReloadTimeoutMs, &reply) != 0;
  // Only a registered message, a completed send and a reply of 1 count as accepted; a timeout or a
  // hung engine is reported as unconfirmed.
  return apply_reload_outcome(id, sent, reply);
}

}  // namespace

void load_style_drafts(StudioApp& app) {
  // The saved settings seed the slots first, so a missing or invalid style-drafts.ini still leaves
  // every slot filled.
  app.styleDrafts = StyleDraftSet::from_settings(app.saved);
  const auto remembered = load_style_drafts(app.dataFolder);
  if (!remembered) return;
  app.styleDrafts = *remembered;
  set_visual_part(app.draft, app.styleDrafts.slots[static_cast<std::size_t>(app.styleDrafts.currentStyle)]);
}

void store_draft_in_slot(StudioApp& app) {
  // Without a data folder the slot still updates, but no save is scheduled.
  if (store_draft_in_slot(app.styleDrafts, app.draft, !app.dataFolder.empty())) mark_styles_dirty(app);
}

void switch_style(StudioApp& app, int selection) {
  const StyleSwitch change = switch_draft_style(app.styleDrafts, app.draft, selection, !app.dataFolder.empty());
  if (change.markDirty) mark_styles_dirty(app);
  if (change.switched) load_controls(app);
}

void reset_visual_defaults(StudioApp& app) {
  reset_visual_defaults(app.draft);
  load_controls(app);
}

void apply_draft(StudioApp& app) {
  // read_controls fails when validation fails, and nothing is saved then.
  if (!read_controls(app)) return;
  if (!save_settings(app.dataFolder, app.draft)) {
    show_status(app, std::wstring(apply_status_text(ApplyOutcome::SaveFailed)));
    return;
  }
  // saved changes only after settings.ini is written; after a save failure the style drafts are
  // not written either.
  app.saved = app.draft;
  save_style_drafts(app);

  // A running engine is found by its window class and asked to reload; with none, the engine is
  // launched with --startup.
  const HWND engine = ::FindWindowW(kControlWindowClass, nullptr);
  const ApplyOutcome outcome =
      engine ? ask_engine_to_reload(engine)
             : apply_launch_outcome(launch_sibling(app.mainWindow, L"OrvelWallpaper.exe", L"--startup"));
  show_status(app, std::wstring(apply_status_text(outcome)));
  poll_engine_status(app);
}

void save_style_drafts(StudioApp& app) {
  if (app.mainWindow) ::KillTimer(app.mainWindow, kStyleDraftsTimer);
  // Failed leaves stylesDirty at 1, so a later save tries again.
  switch (save_style_drafts(app.dataFolder, app.styleDrafts, app.stylesDirty == 1)) {
    case StyleDraftsSave::Saved:
      app.stylesDirty = 0;
      break;
    case StyleDraftsSave::Failed:
      show_status(app, std::wstring(kStyleDraftsSaveFailedText));
      break;
    case StyleDraftsSave::NothingToSave:
      break;
  }
}

}  // namespace orvel
