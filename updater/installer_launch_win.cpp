#include "updater/installer_launch.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "settings/platform/owned.h"

namespace orvel {
namespace {

constexpr DWORD kCompareChunkBytes = 16384;

// Every byte of the open file equals the verified bytes, read in full chunks.
bool holds_exactly(HANDLE file, std::string_view verified) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) != verified.size()) return false;
  std::string chunk(kCompareChunkBytes, '\0');
  for (std::size_t offset = 0; offset < verified.size();) {
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(kCompareChunkBytes, verified.size() - offset));
    DWORD read = 0;
    if (!::ReadFile(file, chunk.data(), wanted, &read, nullptr) || read != wanted) return false;
    if (verified.compare(offset, wanted, chunk.data(), wanted) != 0) return false;
    offset += wanted;
  }
  return true;
}

}  // namespace

bool launch_verified_patch(const std::wstring& savedPath, std::string_view verifiedBytes) {
  return launch_verified_patch_with(system_file_queries(), savedPath, verifiedBytes);
}

bool launch_verified_patch_with(const FileQueries& queries, const std::wstring& savedPath,
                                std::string_view verifiedBytes) {
  // Read sharing only, held until the process exists: the bytes checked are the bytes started.
  const win::UniqueFile file(::CreateFileW(savedPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!queries.attribute_tag(file.get(), &tag) ||
      (tag.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  if (!holds_exactly(file.get(), verifiedBytes)) return false;

  std::wstring commandLine = L"\"" + savedPath + L"\" /S";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(savedPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
    return false;
  // The installer runs on its own; we do not wait for it.
  const win::UniqueHandle processHandle(process.hProcess);
  const win::UniqueHandle threadHandle(process.hThread);
  return true;
}

}  // namespace orvel
