/*
 * Holds the path rules of the pack library without touching the disk: the folders to scan, the
 * extension test, the list order and each combo box text.
 */
#include "studio/pack_library.h"

#include <algorithm>

#include "settings/data_folder_names.h"
#include "settings/path_rules.h"
#include "settings/utf16_units.h"
#include "studio/pack_rules.h"

namespace orvel {

std::vector<std::wstring> pack_library_folders(std::wstring_view exePath, std::wstring_view dataFolder) {
  std::vector<std::wstring> folders;
  const std::wstring exeFolder = containing_folder(exePath);
  if (!exeFolder.empty()) folders.push_back(exeFolder + kPackLibraryFolderName);
  if (!dataFolder.empty()) folders.push_back(data_library_folder(dataFolder));
  return folders;
}

bool is_library_pack_name(std::wstring_view fileName) { return extension_of(fileName) == kPackExtension; }

void sort_pack_library(std::vector<std::wstring>& paths) { std::sort(paths.begin(), paths.end()); }

std::wstring pack_list_name(std::wstring_view path) {
  const std::wstring_view name = file_name_of(path);
  // The stem is the name with its extension's length cut from the end. For example, 10 units with
  // a 6-unit extension leave the first 4.
  std::wstring_view stem = name.substr(0, name.size() - extension_of(name).size());
  if (stem.size() > kMaxPackNameChars) {
    stem = stem.substr(0, kMaxPackNameChars);
    // A cut at 140 can end on a high surrogate whose low half was dropped. Removing it leaves 139
    // units and no half pair.
    if (is_high_surrogate(stem.back())) stem.remove_suffix(1);
  }
  return std::wstring(stem);
}

}  // namespace orvel
