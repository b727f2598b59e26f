// Wallpaper packs (".orvel" files): the pack text of one visual design, read strictly
// and size-limited because a pack is outside input. Loading one changes only the
// draft's visual part; the user still applies it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "settings/pack_names.h"
#include "settings/path_rules.h"
#include "settings/settings_text.h"
#include "studio/style_drafts.h"

namespace orvel {

// A pack is a settings text, so it has the settings text's limit.
inline constexpr std::size_t kMaxPackBytes = kMaxSettingsTextBytes;

inline constexpr std::wstring_view kPackFilterName = L"Orvel wallpaper packs (*.orvel)";
inline constexpr std::wstring_view kPackFilterPattern = L"*.orvel";
inline constexpr std::wstring_view kPackExportFileName = L"Orvel Design.orvel";
inline constexpr std::wstring_view kPackLoadedText = L"Wallpaper pack loaded into the draft.";
inline constexpr std::wstring_view kPackNotSupportedText = L"This file is not a supported local Orvel wallpaper pack.";
inline constexpr std::wstring_view kPackWrongExtensionText = L"Select a file with the .orvel extension.";
inline constexpr std::wstring_view kPackCopySkippedText =
    L"Draft loaded. The library copy was skipped or already exists.";
inline constexpr std::wstring_view kPackExportedText = L"Draft exported as a wallpaper pack.";
inline constexpr std::wstring_view kPackExportFailedText = L"Windows could not save the wallpaper pack.";

// The visual part of a pack of 1..16384 bytes that the settings text parser accepts
// without the legacy `Desktop` key; system and music keys in it are dropped.
[[nodiscard]] std::optional<VisualPart> parse_pack(std::string_view bytes);

}  // namespace orvel
