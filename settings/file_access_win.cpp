#include "settings/file_access.h"

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "settings/atomic_write_names.h"
#include "settings/file_access_seam.h"
#include "settings/path_rules.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

constexpr std::wstring_view kDataFolderName = L"\\OrvelWallpaperPublic";
constexpr DWORD kModulePathChars = 32768;  // the longest path Windows can hand out
constexpr std::uint32_t kFallbackWidth = 1920;
constexpr std::uint32_t kFallbackHeight = 1080;

BOOL query_attribute_tag(HANDLE file, FILE_ATTRIBUTE_TAG_INFO* info) {
  return ::GetFileInformationByHandleEx(file, FileAttributeTagInfo, info, sizeof *info);
}

constexpr FileQueries kSystemFileQueries{&query_attribute_tag};

BOOL write_content(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  return ::WriteFile(file, bytes, count, written, nullptr);
}

constexpr FileWrites kSystemFileWrites{&write_content};

// Renames the open file over target in one step. The name follows the fixed part of
// FILE_RENAME_INFO directly; newer headers put a Flags union over ReplaceIfExists, so
// the whole buffer starts zeroed. The length excludes a NUL, but one still follows the
// name: Windows turns the drive-letter path into its native form as a C string.
bool rename_open_file(HANDLE file, const std::wstring& target, bool replace) {
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  const std::size_t infoBytes = offsetof(FILE_RENAME_INFO, FileName) + nameBytes;
  // 8-byte units keep the HANDLE member aligned.
  std::vector<std::uint64_t> buffer((infoBytes + sizeof(wchar_t) + 7) / 8, 0);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace ? TRUE : FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, target.data(), nameBytes);
  return ::SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(infoBytes)) != FALSE;
}

bool set_delete_on_close(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// An open handle, opened as itself, names a plain disk file: no device, folder or link.
bool is_plain_disk_file(const FileQueries& queries, HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return queries.attribute_tag(file, &tag) &&
         (tag.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

constexpr std::uint64_t pack_pixels(std::uint32_t width, std::uint32_t height) {
  return static_cast<std::uint64_t>(width) | (static_cast<std::uint64_t>(height) << 32);
}

}  // namespace

const FileQueries& system_file_queries() { return kSystemFileQueries; }

const FileWrites& system_file_writes() { return kSystemFileWrites; }

std::wstring data_folder_path() {
  win::UniqueCoTaskMemString known;
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, known.put()))) return {};
  std::wstring folder(known.get());
  folder.append(kDataFolderName);
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  return folder;
}

bool is_safe_path(const std::wstring& path) {
  if (!is_valid_absolute_path(path)) return false;
  const std::wstring root = path.substr(0, 3);
  const UINT driveType = ::GetDriveTypeW(root.c_str());
  if (driveType != DRIVE_REMOVABLE && driveType != DRIVE_FIXED) return false;
  // Each ancestor from the top down; a junction or link anywhere could lead the
  // path somewhere the user never chose.
  for (std::size_t i = path.find(L'\\', 3); i != std::wstring::npos; i = path.find(L'\\', i + 1)) {
    const std::wstring ancestor = path.substr(0, i);
    const DWORD attributes = ::GetFileAttributesW(ancestor.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  }
  return true;
}

bool is_safe_plain_file(const std::wstring& path) {
  if (!is_safe_path(path)) return false;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

bool same_path(std::wstring_view a, std::wstring_view b) {
  if (a.size() > INT_MAX || b.size() > INT_MAX) return false;
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::optional<std::string> read_small_file(const std::wstring& path, DWORD maxBytes, DWORD* error) {
  return read_small_file_with(system_file_queries(), path, maxBytes, error);
}

std::optional<std::string> read_small_file_with(const FileQueries& queries, const std::wstring& path, DWORD maxBytes,
                                                DWORD* error) {
  DWORD unused = 0;
  DWORD& result = error ? *error : unused;
  result = ERROR_INVALID_DATA;
  if (!is_safe_path(path)) return std::nullopt;

  // Writers are shut out while we read; a link is opened as itself, never followed.
  win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    // A folder cannot be opened as a file (the open says access denied); it is refused
    // as not being a file, whatever the open said.
    const DWORD openError = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) result = openError;
    return std::nullopt;
  }
  if (!is_plain_disk_file(queries, file.get())) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 1 || size.QuadPart > maxBytes) return std::nullopt;

  const auto byteCount = static_cast<DWORD>(size.QuadPart);
  std::string bytes(byteCount, '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), bytes.data(), byteCount, &read, nullptr) || read != byteCount) return std::nullopt;
  result = 0;
  return bytes;
}

void remove_unopened_plain_file(const std::wstring& path) {
  if (!is_safe_path(path)) return;
  // No sharing: a file someone has open, such as a writer's temporary, cannot be opened
  // and stays with them. A link is opened as itself and then left alone.
  const win::UniqueFile file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file && is_plain_disk_file(system_file_queries(), file.get())) (void)set_delete_on_close(file.get(), true);
}

bool write_file_atomically(const std::wstring& path, std::string_view bytes, bool replace) {
  return write_file_atomically_with(system_file_writes(), path, bytes, replace);
}

bool write_file_atomically_with(const FileWrites& writes, const std::wstring& path, std::string_view bytes,
                                bool replace) {
  if (!is_safe_path(path) || bytes.size() > MAXDWORD) return false;

  GUID guid{};
  if (FAILED(::CoCreateGuid(&guid))) return false;
  wchar_t guidText[39] = {};  // "{8-4-4-4-12}" and its NUL
  if (::StringFromGUID2(guid, guidText, static_cast<int>(std::size(guidText))) == 0) return false;
  const std::wstring temporary = temporary_path_for(path, guidText);

  win::UniqueFile file(
      ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  // Marked for deletion until just before the rename, so that a writer ended meanwhile
  // (from Task Manager, by a crash, at the engine's exit limit) leaves no temporary: the
  // system removes it with the last handle. A power cut still can; the engine's start
  // removes those.
  const bool marked = set_delete_on_close(file.get(), true);

  DWORD written = 0;
  const bool wrote = writes.write(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written) &&
                     written == bytes.size() && ::FlushFileBuffers(file.get());
  // Still marked, the file would go under its new name too.
  const bool kept = wrote && (!marked || set_delete_on_close(file.get(), false));
  const bool renamed = kept && rename_open_file(file.get(), path, replace);
  if (!renamed) (void)set_delete_on_close(file.get(), true);
  return renamed;
}

std::wstring module_path() {
  std::wstring path(kModulePathChars, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kModulePathChars);
  if (length == 0 || length >= kModulePathChars) return {};
  path.resize(length);
  return path;
}

std::uint64_t display_pixels(HMONITOR monitor) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!::GetMonitorInfoW(monitor, reinterpret_cast<MONITORINFO*>(&info))) {
    return pack_pixels(kFallbackWidth, kFallbackHeight);
  }
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  if (::EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) && mode.dmPelsWidth != 0 &&
      mode.dmPelsHeight != 0) {
    return pack_pixels(mode.dmPelsWidth, mode.dmPelsHeight);
  }
  const RECT& r = info.rcMonitor;
  const auto width = static_cast<std::uint32_t>(std::max<LONG>(1, r.right - r.left));
  const auto height = static_cast<std::uint32_t>(std::max<LONG>(1, r.bottom - r.top));
  return pack_pixels(width, height);
}

}  // namespace orvel
