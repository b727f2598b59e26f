/*
 * Tests the per-style draft slots: each style keeps its own visual design while system and widget
 * settings stay outside the slots. The Studio helper replays the studio's calls. Its validate
 * stores the draft in the current slot and counts a save-timer start whenever the store reports a
 * change. Its switch_to swaps the draft to another slot and then validates again, as load_controls
 * would. Further tests cover the slot file's round trip, resetting to visual defaults and the
 * status text for each apply outcome.
 */
#include "studio/draft_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

// Style selections, also used as indices into drafts.slots.
constexpr std::int32_t kAurora = 1;
constexpr std::int32_t kRetro = 4;

// The studio's draft state as start-up leaves it, with the read_controls that follows
// every edit and every load_controls.
struct Studio {
  // The draft starts as a copy of the saved settings, and the slots are built from the same
  // settings, so the current slot matches the draft.
  explicit Studio(bool hasDataFolder) : hasDataFolder(hasDataFolder) {
    saved.look.Style = kAurora;
    draft = saved;
    drafts = StyleDraftSet::from_settings(saved);
  }

  void validate() {
    // store_draft_in_slot returns true only when the stored design changed and a data folder
    // exists to save into.
    if (store_draft_in_slot(drafts, draft, hasDataFolder)) ++saveTimerStarts;
  }
  void switch_to(std::int32_t style) {
    // markDirty and switched are separate: a switch can mark the slots for saving and still need
    // the validate that load_controls triggers.
    const StyleSwitch s = switch_draft_style(drafts, draft, style, hasDataFolder);
    if (s.markDirty) ++saveTimerStarts;
    if (s.switched) validate();  // load_controls
  }

  bool hasDataFolder;
  WallpaperSettings saved;
  WallpaperSettings draft;
  StyleDraftSet drafts;
  int saveTimerStarts = 0;
};

TEST(DraftSlots, SwitchingAwayAndBackKeepsTheEditsOfEachStyle) {
  // Runs each step twice, so the slot behaviour is the same with or without a file, and only the
  // save-timer count differs.
  for (const bool hasDataFolder : {true, false}) {
    SCOPED_TRACE(hasDataFolder ? "with a data folder" : "without a data folder");
    Studio studio(hasDataFolder);
    studio.draft.styleParams.Aurora.Count = 2;
    studio.draft.look.GradientFrom = 0x0000FF;
    studio.validate();

    studio.switch_to(kRetro);
    EXPECT_EQ(studio.draft.look.Style, 4u);
    // Retro's slot was built from the saved settings, so the blue edit made under Aurora does not
    // carry over.
    EXPECT_EQ(studio.draft.look.GradientFrom, 0u) << "Retro's slot, not Aurora's edits";
    studio.draft.styleParams.RetroHorizon = 55;
    studio.validate();

    studio.switch_to(kAurora);
    EXPECT_EQ(studio.draft.look.Style, 1u);
    EXPECT_EQ(studio.draft.styleParams.Aurora.Count, 2u);
    EXPECT_EQ(studio.draft.look.GradientFrom, 0x0000FFu);

    studio.switch_to(kRetro);
    EXPECT_EQ(studio.draft.styleParams.RetroHorizon, 55u);
    EXPECT_EQ(studio.drafts.currentStyle, kRetro);
    // Only with a data folder is there a file to keep up to date.
    if (hasDataFolder) {
      EXPECT_GT(studio.saveTimerStarts, 0);
    } else {
      EXPECT_EQ(studio.saveTimerStarts, 0);
    }
  }
}

TEST(DraftSlots, TheEditsSurviveARestartThroughTheFile) {
  Studio before(true);
  before.draft.styleParams.Aurora.Brightness = 150;
  before.validate();
  before.switch_to(kRetro);

  // Serializes the slots, parses them back, then rebuilds the draft from the current slot as
  // start-up does.
  const auto file = parse_style_drafts(serialize_style_drafts(before.drafts));
  ASSERT_TRUE(file.has_value());
  Studio after(true);
  after.drafts = *file;
  set_visual_part(after.draft, after.drafts.slots[after.drafts.currentStyle]);
  EXPECT_EQ(after.draft.look.Style, 4u);
  after.switch_to(kAurora);
  EXPECT_EQ(after.draft.styleParams.Aurora.Brightness, 150u);
}

TEST(DraftSlots, OnlyVisualChangesMarkTheDraftsForSaving) {
  Studio studio(true);
  // System and widget fields are outside the visual part, so storing them changes no slot and
  // starts no save timer.
  studio.draft.system.StartWithWindows = 1;
  studio.draft.widget.CoverShowTitle = 1;
  studio.validate();
  EXPECT_EQ(studio.saveTimerStarts, 0) << "system and widget settings are not in the slots";

  studio.draft.bars.BarGlow = 70;
  studio.validate();
  EXPECT_EQ(studio.saveTimerStarts, 1);
  EXPECT_EQ(studio.drafts.slots[kAurora].bars.BarGlow, 70u);
  studio.validate();
  EXPECT_EQ(studio.saveTimerStarts, 1) << "an unchanged design is not saved again";
}

TEST(DraftSlots, SwitchingKeepsSystemFlagsAndWidget) {
  Studio studio(true);
  studio.draft.system.Enabled = 0;
  studio.draft.system.MusicAccess = 0;
  studio.draft.widget.ShowCover = 1;
  studio.draft.widget.CoverX = 12;
  const WallpaperSettings before = studio.draft;
  studio.switch_to(kRetro);
  EXPECT_TRUE(system_settings_equal(studio.draft, before));
  EXPECT_TRUE(widget_settings_equal(studio.draft, before));
}

TEST(DraftSlots, ASelectionOutsideTheStylesDoesNothing) {
  // Selections below zero or beyond the last style are all rejected before any slot is touched.
  for (const std::int32_t selection : {-1, 6, 42}) {
    Studio studio(true);
    studio.draft.bars.BarCount = 40;
    const StyleSwitch s = switch_draft_style(studio.drafts, studio.draft, selection, true);
    EXPECT_FALSE(s.switched);
    EXPECT_FALSE(s.markDirty);
    EXPECT_EQ(studio.draft.bars.BarCount, 40u);
    // The slot still holds the design built at start-up, so the draft's BarCount of 40 was never
    // stored.
    EXPECT_EQ(studio.drafts.slots[kAurora].bars.BarCount, 32u) << "not even the slot rule ran";
  }
}

TEST(DraftSlots, RevertStoresTheSavedDesignInItsSlotOnly) {
  Studio studio(true);
  studio.switch_to(kRetro);
  studio.draft.styleParams.RetroSunSize = 140;
  studio.validate();
  studio.switch_to(kAurora);
  studio.draft.bars.BarCount = 64;
  studio.validate();

  // Reverting only replaces the draft; validate then writes the saved design into Aurora's slot.
  studio.draft = studio.saved;  // "Revert draft", then load_controls
  studio.validate();
  EXPECT_EQ(studio.drafts.slots[kAurora].bars.BarCount, 32u);
  EXPECT_EQ(studio.drafts.slots[kRetro].styleParams.RetroSunSize, 140u) << "other slots keep their designs";
}

TEST(ResetVisualDefaults, KeepsTheStyleAndEverythingOutsideTheVisualPart) {
  WallpaperSettings draft;
  draft.look.Style = 4;
  draft.look.Gradient = 3;
  draft.bars.BarCount = 50;
  draft.response.Sensitivity = 180;
  draft.layers.layer[0].Shape = 2;
  draft.styleParams.RetroSunSize = 150;
  draft.system.StartWithWindows = 1;
  draft.system.MusicAccess = 0;
  draft.widget.ShowCover = 1;
  const WallpaperSettings before = draft;

  reset_visual_defaults(draft);
  // The expected value is the default visual part with only the style kept.
  VisualPart expected;
  expected.look.Style = 4;
  EXPECT_EQ(visual_part(draft), expected);
  EXPECT_TRUE(system_settings_equal(draft, before));
  EXPECT_TRUE(widget_settings_equal(draft, before));
}

TEST(ApplyOutcome, EachWayOfReachingTheEngineHasItsText) {
  struct Case {
    ApplyOutcome outcome;
    std::wstring_view text;
  };
  // apply_reload_outcome gives the "sent" text only for a nonzero first argument, true and 1; a
  // zero first argument, false, or a third argument of 0 or 2 gives the restart text.
  const std::vector<Case> cases = {
      {apply_launch_outcome(true), L"Settings saved. Starting the desktop engine."},
      {apply_launch_outcome(false), L"Saved. Open OrvelWallpaper.exe beside this app."},
      {apply_reload_outcome(0xC123, true, 1), L"Settings saved and sent to the desktop engine."},
      {apply_reload_outcome(0xC123, true, 0), L"Settings saved. Restart Orvel Wallpaper if it does not update."},
      {apply_reload_outcome(0xC123, true, 2), L"Settings saved. Restart Orvel Wallpaper if it does not update."},
      {apply_reload_outcome(0xC123, false, 1), L"Settings saved. Restart Orvel Wallpaper if it does not update."},
      {apply_reload_outcome(0, true, 1), L"Settings saved. Restart Orvel Wallpaper if it does not update."},
      {ApplyOutcome::SaveFailed, L"Could not save settings. Your desktop has kept its current design."},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_status_text(c.outcome), c.text);
}

}  // namespace
}  // namespace orvel
