// The studio window's command table without any window: what a WM_COMMAND from a
// control (its id and notification code) asks for. The window procedure carries the
// answer out.
#pragma once

#include <cstdint>
#include <string>

#include "settings/settings_record.h"

namespace orvel {

// The notification codes the studio acts on (the values of BN_CLICKED, CBN_SELCHANGE and
// EN_CHANGE).
inline constexpr int kClicked = 0;
inline constexpr int kSelectionChanged = 1;
inline constexpr int kEditChanged = 0x300;

enum class StudioCommand : std::uint8_t {
  None,
  LoadPack,             // pack library selection (118)
  SwitchStyle,          // either style combo (101, 134)
  PickGradientFrom,     // 104
  PickGradientTo,       // 105
  PickBackground,       // 106
  PickGlowColor,        // 127
  ResetVisualDefaults,  // 113
  ToggleAnimateDemo,    // 114
  RevertDraft,          // 115
  ApplyDraft,           // 116
  ImportPack,           // 119
  OpenReleases,         // 120
  ExportPack,           // 121
  OpenPrivacyTerms,     // 128
  SetUpWebAudio,        // 135
  OpenAddOnStore,       // 137
  CheckForUpdates,      // 138
  SelectTab,            // 400..405
  Validate,             // a possible edit: read the controls into the draft
  ValidateAndPoll,      // the colour mode: also ask the engine for its session palette
};

[[nodiscard]] StudioCommand classify_command(int id, int code);

// The draft colour a colour-pick command edits (the glow colour is the widget's); null
// for every other command.
[[nodiscard]] ColorRef* draft_color_of(WallpaperSettings& draft, StudioCommand command);

// What "Get Edge extension" asks the shell to open: the web-audio extension's store page
// in Edge.
[[nodiscard]] std::wstring add_on_store_target();

}  // namespace orvel
