// Stands in for a sibling program ("OrvelSettings.exe", "OrvelUpdate.exe", ...) in
// tests: copied under the sibling's name, it appends one line to "<its own path>.runs.txt"
// and exits 0. Like the programs it stands in for, it is a GUI program without a window.
// The line is the command tail after the program name, a TAB, the working directory, a
// TAB and the whole command line, in UTF-8, ending in CR LF; one line per start.
#include <windows.h>

#include <string>
#include <string_view>

#include "settings/platform/owned.h"
#include "tests/tools/utf8_text.h"

namespace {

// What follows the program name, split the way Windows splits argv[0]: a quoted
// name ends at the next quote, an unquoted one at the first blank.
std::wstring_view command_tail(std::wstring_view line) {
  if (!line.empty() && line.front() == L'"') {
    const std::size_t close = line.find(L'"', 1);
    line.remove_prefix(close == std::wstring_view::npos ? line.size() : close + 1);
  } else {
    const std::size_t blank = line.find_first_of(L" \t");
    line.remove_prefix(blank == std::wstring_view::npos ? line.size() : blank);
  }
  while (!line.empty() && (line.front() == L' ' || line.front() == L'\t')) line.remove_prefix(1);
  return line;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::wstring self(32768, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::wstring folder(32768, L'\0');
  folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));

  const std::wstring_view commandLine = ::GetCommandLineW();
  std::wstring line(command_tail(commandLine));
  line += L"\t" + folder + L"\t" + std::wstring(commandLine) + L"\r\n";
  const std::string bytes = orvel::test::to_utf8(line);

  // Append access makes each start's line one indivisible write at the end.
  const orvel::win::UniqueFile runs(::CreateFileW((self + L".runs.txt").c_str(), FILE_APPEND_DATA,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!runs) return 2;
  DWORD written = 0;
  if (!::WriteFile(runs.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return 2;
  }
  return 0;
}
