#include "settings/leftover_cleanup.h"

#include <windows.h>

#include <vector>

#include "settings/atomic_write_names.h"
#include "settings/data_folder_names.h"
#include "settings/file_access.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

constexpr DWORD kNotPlainFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// The folder's entries of our leftover names that list as plain files. Collected before
// any removal, so the listing never sees the folder change under it.
std::vector<std::wstring> leftovers_in(const std::wstring& folder, DataFolderPart part) {
  std::vector<std::wstring> paths;
  const std::wstring pattern = folder + L"\\*";
  WIN32_FIND_DATAW entry{};
  const win::UniqueFind listing(
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!listing) return paths;
  do {
    if ((entry.dwFileAttributes & kNotPlainFile) == 0 && is_own_leftover(part, entry.cFileName)) {
      paths.push_back(folder + L"\\" + entry.cFileName);
    }
  } while (::FindNextFileW(listing.get(), &entry));
  return paths;
}

// A writer at work holds its temporary without any sharing, so this open fails and the
// file stays with it. A link is opened as itself and then left alone, and a folder
// reached through a junction or link is not ours to clean.
void remove_plain_file(const std::wstring& path) {
  if (!is_safe_path(path)) return;
  const win::UniqueFile file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK) return;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
      (tag.FileAttributes & kNotPlainFile) != 0) {
    return;
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  (void)::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

void remove_leftover_temporaries(const std::wstring& dataFolder) {
  if (dataFolder.empty()) return;
  for (const std::wstring& path : leftovers_in(dataFolder, DataFolderPart::Root)) remove_plain_file(path);
  const std::wstring library = dataFolder + L"\\" + kPackLibraryFolderName;
  for (const std::wstring& path : leftovers_in(library, DataFolderPart::PackLibrary)) remove_plain_file(path);
}

}  // namespace orvel
