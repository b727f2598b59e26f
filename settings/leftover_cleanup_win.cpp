#include "settings/leftover_cleanup.h"

#include <windows.h>

#include <vector>

#include "settings/atomic_write_names.h"
#include "settings/file_access.h"
#include "settings/pack_names.h"
#include "settings/path_rules.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

constexpr DWORD kNotPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// The folder's entries of our leftover names that list as plain files. Collected before
// any removal, so the listing never sees the folder change under it.
std::vector<std::wstring> leftovers_in(const std::wstring& folder, DataFolderPart part) {
  std::vector<std::wstring> paths;
  const std::wstring pattern = path_in(folder, L"*");
  WIN32_FIND_DATAW entry{};
  const win::UniqueFind listing(
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!listing) return paths;
  do {
    if ((entry.dwFileAttributes & kNotPlainFile) == 0 && is_own_leftover(part, entry.cFileName)) {
      paths.push_back(path_in(folder, entry.cFileName));
    }
  } while (::FindNextFileW(listing.get(), &entry));
  return paths;
}

}  // namespace

// A writer at work holds its temporary without any sharing, so the removal cannot open
// it and the file stays with it.
void remove_leftover_temporaries(const std::wstring& dataFolder) {
  if (dataFolder.empty()) return;
  for (const std::wstring& path : leftovers_in(dataFolder, DataFolderPart::Root)) remove_unopened_plain_file(path);
  for (const std::wstring& path : leftovers_in(data_library_folder(dataFolder), DataFolderPart::PackLibrary)) {
    remove_unopened_plain_file(path);
  }
}

}  // namespace orvel
