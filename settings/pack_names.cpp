/*
 * Reads a file name's extension, matches it against the pack extension regardless of ASCII letter
 * case, and joins a data folder with the pack library's name.
 */
#include "settings/pack_names.h"

#include <algorithm>

#include "settings/ascii_text.h"
#include "settings/data_folder_names.h"
#include "settings/path_rules.h"

namespace orvel {

std::wstring_view extension_of(std::wstring_view fileName) {
  const std::size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring_view::npos || dot == 0) return {};
  return fileName.substr(dot);
}

bool has_import_extension(std::wstring_view path) {
  const std::wstring_view extension = extension_of(file_name_of(path));
  // Only the name's side is lowered, so this matches because kPackExtension is lowercase; an empty
  // extension differs in length and fails.
  return std::equal(extension.begin(), extension.end(), kPackExtension.begin(), kPackExtension.end(),
                    [](wchar_t a, wchar_t b) { return ascii_lower(a) == b; });
}

std::wstring data_library_folder(std::wstring_view dataFolder) { return path_in(dataFolder, kPackLibraryFolderName); }

}  // namespace orvel
