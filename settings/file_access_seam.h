// The one file-system query of the bounded read that Wine cannot be made to answer
// the way Windows does: it cannot create a file that is itself a reparse point.
// Tests pass their own query; the programs use read_small_file, which passes the real one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orvel {

struct FileQueries {
  BOOL (*attribute_tag)(HANDLE file, FILE_ATTRIBUTE_TAG_INFO* info);
};

[[nodiscard]] const FileQueries& system_file_queries();

[[nodiscard]] std::optional<std::string> read_small_file_with(const FileQueries& queries, const std::wstring& path,
                                                              DWORD maxBytes, DWORD* error);

}  // namespace orvel
