/*
 * Checks the mapping from a control id and notification code to the StudioCommand the studio runs,
 * and the target string that opens the browser extension's store page. classify_command answers
 * None for pairs not listed, including known controls sent the wrong notification.
 */
#include "studio/studio_commands.h"

#include <gtest/gtest.h>

#include "studio/page_tables.h"

namespace orvel {
namespace {

TEST(StudioCommands, WhatEachControlAsksFor) {
  using C = StudioCommand;
  struct Case {
    int id, code;
    StudioCommand command;
  };
  // One command can come from two controls, as both style combos switch style, and the color mode
  // combo asks for both validation and a status poll.
  const Case cases[] = {
      {kPackCombo, kSelectionChanged, C::LoadPack},
      {kStyleCombo, kSelectionChanged, C::SwitchStyle},
      {kSettingsStyleCombo, kSelectionChanged, C::SwitchStyle},
      {kColorModeCombo, kSelectionChanged, C::ValidateAndPoll},
      {kPresetCombo, kSelectionChanged, C::Validate},
      {kDirectionCombo, kSelectionChanged, C::Validate},
      {kWidgetStyleCombo, kSelectionChanged, C::Validate},
      {value_edit_id(0), kEditChanged, C::Validate},
      {value_edit_id(46), kEditChanged, C::Validate},
      // The update server is read only when the updater starts.
      {kUpdateServerEdit, kEditChanged, C::None},
      {kReverseOrderCheck, kClicked, C::Validate},
      {kInstallUpdatesCheck, kClicked, C::Validate},
      {kAnimateDemoCheck, kClicked, C::ToggleAnimateDemo},
      {kGradientFromButton, kClicked, C::PickGradientFrom},
      {kRevertButton, kClicked, C::RevertDraft},
      {kApplyButton, kClicked, C::ApplyDraft},
      {kCheckUpdatesButton, kClicked, C::CheckForUpdates},
      {kPrivacyTermsButton, kClicked, C::OpenPrivacyTerms},
      {kExtensionButton, kClicked, C::OpenAddOnStore},
      {kFirstTab, kClicked, C::SelectTab},
      {kFirstTab + 5, kClicked, C::SelectTab},
      {kFirstTab + 6, kClicked, C::None},
      {kGradientRangePreview, kClicked, C::None},
      // Other notifications of the same controls are no edits.
      {kApplyButton, kSelectionChanged, C::None},
      {value_edit_id(0), 0x100, C::None},  // EN_SETFOCUS
      {kColorModeCombo, kEditChanged, C::None},
  };
  // Tab ids kFirstTab through kFirstTab + 5 select a tab, while kFirstTab + 6 gives None.
  for (const Case& c : cases) {
    EXPECT_EQ(classify_command(c.id, c.code), c.command) << c.id << " / " << c.code;
  }
}

TEST(StudioCommands, GetEdgeExtensionOpensTheExtensionsStorePageInEdge) {
  // The microsoft-edge: scheme in front of the store address has Windows open it in Edge.
  EXPECT_EQ(add_on_store_target(),
            L"microsoft-edge:https://microsoftedge.microsoft.com/addons/detail/orvel-wallpaper-web-audio/"
            L"nbhecjfoalgkpdimnbhecjfoalgkpdim");
}

}  // namespace
}  // namespace orvel
