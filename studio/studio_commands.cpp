/*
 * Maps a control's id and notification code to one StudioCommand without touching any window, and
 * supplies the draft colour or shell target that some commands need. classify_command checks
 * selection changes first, then edit changes, then clicks. Among clicks, the fixed table is
 * searched before tabs and draft check boxes.
 */
#include "studio/studio_commands.h"

#include <algorithm>
#include <array>

#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "studio/page_tables.h"

namespace orvel {

namespace {

struct ClickCommand {
  int id;
  StudioCommand command;
};

// Each clicked id that has a command of its own. The table is searched before tabs and draft check
// boxes, so an id listed here wins over those later checks.
constexpr std::array<ClickCommand, 15> kClickCommands = {{
    {kGradientFromButton, StudioCommand::PickGradientFrom},
    {kGradientToButton, StudioCommand::PickGradientTo},
    {kBackgroundButton, StudioCommand::PickBackground},
    {kGlowColorButton, StudioCommand::PickGlowColor},
    {kResetVisualButton, StudioCommand::ResetVisualDefaults},
    {kAnimateDemoCheck, StudioCommand::ToggleAnimateDemo},
    {kRevertButton, StudioCommand::RevertDraft},
    {kApplyButton, StudioCommand::ApplyDraft},
    {kImportPackButton, StudioCommand::ImportPack},
    {kReleasesButton, StudioCommand::OpenReleases},
    {kExportPackButton, StudioCommand::ExportPack},
    {kPrivacyTermsButton, StudioCommand::OpenPrivacyTerms},
    {kWebAudioButton, StudioCommand::SetUpWebAudio},
    {kExtensionButton, StudioCommand::OpenAddOnStore},
    {kCheckUpdatesButton, StudioCommand::CheckForUpdates},
}};

constexpr std::array<int, 4> kEditedCombos = {kColorModeCombo, kPresetCombo, kDirectionCombo, kWidgetStyleCombo};

bool is_draft_checkbox(int id) {
  return std::any_of(kDraftCheckboxes.begin(), kDraftCheckboxes.end(),
                     [id](const CheckboxSpec& c) { return c.id == id; });
}

}  // namespace

StudioCommand classify_command(int id, int code) {
  // The colour mode combo is also in kEditedCombos; its own test comes first, so it gets
  // ValidateAndPoll and not Validate.
  if (code == kSelectionChanged) {
    if (id == kPackCombo) return StudioCommand::LoadPack;
    if (id == kStyleCombo || id == kSettingsStyleCombo) return StudioCommand::SwitchStyle;
    if (id == kColorModeCombo) return StudioCommand::ValidateAndPoll;
    if (std::find(kEditedCombos.begin(), kEditedCombos.end(), id) != kEditedCombos.end()) {
      return StudioCommand::Validate;
    }
    return StudioCommand::None;
  }
  // The update-server edit (142) is read only by "Check for updates".
  if (code == kEditChanged) return is_value_edit(id) ? StudioCommand::Validate : StudioCommand::None;
  if (code != kClicked) return StudioCommand::None;
  for (const ClickCommand& c : kClickCommands) {
    if (c.id == id) return c.command;
  }
  if (is_tab(id)) return StudioCommand::SelectTab;
  return is_draft_checkbox(id) ? StudioCommand::Validate : StudioCommand::None;
}

// The returned pointer points into draft and is valid only as long as draft is.
ColorRef* draft_color_of(WallpaperSettings& draft, StudioCommand command) {
  switch (command) {
    case StudioCommand::PickGradientFrom:
      return &draft.look.GradientFrom;
    case StudioCommand::PickGradientTo:
      return &draft.look.GradientTo;
    case StudioCommand::PickBackground:
      return &draft.look.Background;
    case StudioCommand::PickGlowColor:
      return &draft.widget.CoverAccent;
    default:
      return nullptr;
  }
}

// The store address from the build config, widened and placed after the URI scheme.
std::wstring add_on_store_target() { return L"microsoft-edge:" + widen_ascii(build::addOnStoreAddress); }

}  // namespace orvel
