/*
 * Makes the style-slot and Apply decisions without touching any window. store_draft_in_slot keeps
 * one visual design per style and reports whether a save is due, and switch_draft_style stores the
 * current design before loading another style's. The Apply outcome is mapped from the launch or
 * reload result to its status text.
 */
#include "studio/draft_slots.h"

namespace orvel {

bool store_draft_in_slot(StyleDraftSet& drafts, const WallpaperSettings& draft, bool hasDataFolder) {
  const std::uint32_t style = draft.look.Style;
  // Validated drafts always hold a style; anything else must not index past the slots.
  if (style >= static_cast<std::uint32_t>(kStyleCount)) return false;
  const VisualPart design = visual_part(draft);
  VisualPart& slot = drafts.slots[style];
  const bool newStyle = drafts.currentStyle != static_cast<std::int32_t>(style);
  // With currentStyle 1 and a draft of style 0 the result is changed, even when slot 0 already
  // equals the design.
  const bool changed = newStyle || !(slot == design);
  slot = design;
  drafts.currentStyle = static_cast<std::int32_t>(style);
  // The slot and currentStyle are updated either way; only the dirty report needs a data folder.
  return changed && hasDataFolder;
}

StyleSwitch switch_draft_style(StyleDraftSet& drafts, WallpaperSettings& draft, std::int32_t newStyle,
                               bool hasDataFolder) {
  // An out-of-range selection returns a default StyleSwitch and leaves the drafts and the draft
  // untouched.
  if (newStyle < 0 || newStyle >= kStyleCount) return {};
  StyleSwitch result;
  // Storing first keeps the edits of the style being left; currentStyle still names that style
  // until the next store.
  result.markDirty = store_draft_in_slot(drafts, draft, hasDataFolder);
  set_visual_part(draft, drafts.slots[newStyle]);
  result.switched = true;
  return result;
}

void reset_visual_defaults(WallpaperSettings& draft) {
  const std::uint32_t style = draft.look.Style;
  set_visual_part(draft, VisualPart{});
  // Style is put back after the defaults, so the reset never changes which style the draft has.
  draft.look.Style = style;
}

ApplyOutcome apply_launch_outcome(bool launched) {
  return launched ? ApplyOutcome::EngineStarted : ApplyOutcome::EngineStartFailed;
}

ApplyOutcome apply_reload_outcome(std::uint32_t messageId, bool callSucceeded, std::uintptr_t reply) {
  // Only a reply of exactly 1 confirms that the engine took the settings.
  return messageId != 0 && callSucceeded && reply == 1 ? ApplyOutcome::EngineAccepted : ApplyOutcome::EngineUnconfirmed;
}

std::wstring_view apply_status_text(ApplyOutcome outcome) {
  switch (outcome) {
    case ApplyOutcome::SaveFailed:
      return L"Could not save settings. Your desktop has kept its current design.";
    case ApplyOutcome::EngineStarted:
      return L"Settings saved. Starting the desktop engine.";
    case ApplyOutcome::EngineStartFailed:
      return L"Saved. Open OrvelWallpaper.exe beside this app.";
    case ApplyOutcome::EngineAccepted:
      return L"Settings saved and sent to the desktop engine.";
    case ApplyOutcome::EngineUnconfirmed:
      break;
  }
  // EngineUnconfirmed and any other value fall through to this text.
  return L"Settings saved. Restart Orvel Wallpaper if it does not update.";
}

}  // namespace orvel
