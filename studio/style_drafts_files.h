// style-drafts.ini in the data folder: read once at start-up, written through the
// settings library's bounded read and atomic write.
//
// Save triggers (the caller kills timer 3 of the main window first, as the timer is a
// one-shot): timer 3, 500 ms after the last slot change; Apply, right after settings.ini
// was written; WM_DESTROY of the main window. Then:
//   Saved          -> clear stylesDirty
//   Failed         -> keep stylesDirty, status line "Could not save style drafts."
//   NothingToSave  -> nothing (the drafts were not dirty)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "studio/style_drafts.h"

namespace orvel {

inline constexpr std::wstring_view kStyleDraftsSaveFailedText = L"Could not save style drafts.";

// The file's set; nothing when there is no data folder or the file is missing,
// unreadable, over 98432 bytes or invalid (all ignored without a message).
[[nodiscard]] std::optional<StyleDraftSet> load_style_drafts(const std::wstring& dataFolder);

enum class StyleDraftsSave { NothingToSave, Saved, Failed };

// Writes the set when dirty, replacing the file in one step. An empty data folder is a
// failure: the file never lands beside the working directory.
[[nodiscard]] StyleDraftsSave save_style_drafts(const std::wstring& dataFolder, const StyleDraftSet& drafts,
                                                bool dirty);

}  // namespace orvel
