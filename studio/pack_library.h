// The pack library: the ".orvel" files of two "Wallpapers" folders, listed in the
// Library page's combo box (id 118). Entry i of the list is item i of the combo box.
//
// refresh_pack_library (start-up after the controls exist, and after a library copy):
// CB_RESETCONTENT; packPaths = build_pack_library(module_path(), dataFolder)
// (pack_library_files.h); CB_ADDSTRING pack_list_name(path) for each path in order.
// A selection change of 118 with an index below packPaths.size() loads that path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

inline constexpr std::size_t kMaxLibraryPacks = 256;  // over both folders together
inline constexpr std::size_t kMaxPackNameChars = 140;

// The folders in scan order: "Wallpapers" beside the executable, then in the data
// folder when there is one. An executable path without a folder gives no first folder.
[[nodiscard]] std::vector<std::wstring> pack_library_folders(std::wstring_view exePath, std::wstring_view dataFolder);

// The scan takes a file only by its exact, lower-case ".orvel" extension.
[[nodiscard]] bool is_library_pack_name(std::wstring_view fileName);

// Ascending ordinal order of the full paths, code unit by code unit, a prefix first.
void sort_pack_library(std::vector<std::wstring>& paths);

// The combo box text: the file name without its extension, cut to 140 characters (never
// inside a surrogate pair).
[[nodiscard]] std::wstring pack_list_name(std::wstring_view path);

}  // namespace orvel
