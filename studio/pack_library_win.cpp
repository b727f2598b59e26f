/*
 * Does the disk side of the pack library. The folder scan uses std::filesystem's error-code
 * overloads, so a listing problem ends the scan instead of throwing. Pack reads, writes and
 * library copies go through the settings library's size-bounded read and atomic write.
 */
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "settings/file_access.h"
#include "studio/pack_library.h"
#include "studio/pack_library_files.h"
#include "studio/pack_rules.h"

namespace orvel {

void scan_pack_folder(std::vector<std::wstring>& paths, const std::wstring& folder) {
  std::error_code error;
  // A missing or unreadable folder sets error here, so the loop body never runs.
  std::filesystem::directory_iterator it(std::filesystem::path(folder), error);
  // The cap is tested before each entry, so both folders together never add more than
  // kMaxLibraryPacks paths.
  for (; !error && it != std::filesystem::directory_iterator() && paths.size() < kMaxLibraryPacks;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (!is_library_pack_name(path.filename().wstring())) continue;
    const bool regular = it->is_regular_file(error);  // follows a link to its target
    // A status error ends the scan like a listing error, keeping the paths found so far.
    if (error) return;
    if (regular) paths.push_back(path.wstring());
  }
}

std::vector<std::wstring> build_pack_library(const std::wstring& exePath, const std::wstring& dataFolder) {
  std::vector<std::wstring> paths;
  // The executable's folder is scanned first, so its packs take the 256 places first. The sort
  // then sets only the list order.
  for (const std::wstring& folder : pack_library_folders(exePath, dataFolder)) scan_pack_folder(paths, folder);
  sort_pack_library(paths);
  return paths;
}

std::optional<VisualPart> read_pack(const std::wstring& path) {
  const auto bytes = read_small_file(path, static_cast<DWORD>(kMaxPackBytes));
  if (!bytes) return std::nullopt;
  return parse_pack(*bytes);
}

bool write_pack(const std::wstring& path, const VisualPart& visual, bool replace) {
  return write_file_atomically(path, serialize_pack_text(visual), replace);
}

bool copy_pack_to_library(const std::wstring& dataFolder, std::wstring_view chosenPath, const VisualPart& visual) {
  const std::wstring_view fileName = file_name_of(chosenPath);
  // Without a data folder or a file name there is nothing to copy to.
  if (dataFolder.empty() || fileName.empty()) return false;
  const std::wstring folder = data_library_folder(dataFolder);
  // An existing folder is fine; any other failure shows when the write fails.
  (void)::CreateDirectoryW(folder.c_str(), nullptr);
  // replace is false, so an existing pack of that name stays and the call reports failure.
  return write_pack(path_in(folder, fileName), visual, false);
}

}  // namespace orvel
