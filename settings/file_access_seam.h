// File-system steps that tests stand in for; the programs use read_small_file and
// write_file_atomically, which pass the real ones.
// - The one query of the bounded read that Wine cannot be made to answer the way Windows
//   does: it cannot create a file that is itself a reparse point.
// - The content write of an atomic write, where a test stops a writer to end it while it
//   holds its temporary file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

struct FileQueries {
  BOOL (*attribute_tag)(HANDLE file, FILE_ATTRIBUTE_TAG_INFO* info);
};

[[nodiscard]] const FileQueries& system_file_queries();

[[nodiscard]] std::optional<std::string> read_small_file_with(const FileQueries& queries, const std::wstring& path,
                                                              DWORD maxBytes, DWORD* error);

struct FileWrites {
  BOOL (*write)(HANDLE file, const void* bytes, DWORD count, DWORD* written);
};

[[nodiscard]] const FileWrites& system_file_writes();

[[nodiscard]] bool write_file_atomically_with(const FileWrites& writes, const std::wstring& path,
                                              std::string_view bytes, bool replace);

}  // namespace orvel
