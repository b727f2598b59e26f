// Tests and test tools get paths from CMake and ctest as host (Unix) paths. Under Wine,
// kernel32 exports wine_get_dos_file_name to map them onto a drive letter; on Windows
// the export is absent and paths are already Windows paths.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "tests/tools/utf8_text.h"

namespace orvel::test {

inline std::wstring windows_path_of(std::wstring_view path) {
  if (path.empty() || path.front() != L'/') return std::wstring(path);
  using ToDos = WCHAR*(CDECL*)(LPCSTR);
  const auto to_dos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (!to_dos) return std::wstring(path);
  const std::string unixPath = to_utf8(path);
  WCHAR* dos = to_dos(unixPath.c_str());
  if (!dos) return std::wstring(path);
  std::wstring result(dos);
  ::HeapFree(::GetProcessHeap(), 0, dos);
  return result;
}

}  // namespace orvel::test
