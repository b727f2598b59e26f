// Pack files on disk: the library scan and the reads and writes of packs, all through
// the settings library's safe paths, bounded read and atomic write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studio/style_drafts.h"

namespace orvel {

// Appends the folder's packs (no recursion; exact ".orvel"; regular files, a link
// judged by its target) while the list holds fewer than 256 paths. The first error
// of the listing ends the scan and keeps what was found; a missing folder adds nothing.
void scan_pack_folder(std::vector<std::wstring>& paths, const std::wstring& folder);

// Both library folders scanned in order (the executable's first, so its packs win the
// 256 places), then sorted.
[[nodiscard]] std::vector<std::wstring> build_pack_library(const std::wstring& exePath, const std::wstring& dataFolder);

// The pack's visual part; nothing when the file is unsafe, unreadable, empty, larger
// than 16384 bytes (refused before it is read) or not a valid pack.
[[nodiscard]] std::optional<VisualPart> read_pack(const std::wstring& path);

// The pack text of the design, written atomically.
[[nodiscard]] bool write_pack(const std::wstring& path, const VisualPart& visual, bool replace);

// After an import: the imported design (not a byte copy of the file) under the chosen
// file's name in the data folder's "Wallpapers", created when missing; an existing file
// there is never replaced.
[[nodiscard]] bool copy_pack_to_library(const std::wstring& dataFolder, std::wstring_view chosenPath,
                                        const VisualPart& visual);

}  // namespace orvel
