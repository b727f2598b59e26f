// Stands in for a sibling program the engine starts: writes its command tail (UTF-8)
// to a file named after itself plus ".started.txt", then exits.
#include <windows.h>

#include <string>

#include "settings/platform/owned.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandTail, int) {
  std::wstring path(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return 1;
  path.resize(n);
  path += L".started.txt";
  const std::wstring tail = commandTail ? commandTail : L"";
  std::string text(tail.size() * 3, '\0');
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, tail.data(), static_cast<int>(tail.size()), text.data(),
                                          static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
  const orvel::win::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 1;
  DWORD written = 0;
  return ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                 written == text.size()
             ? 0
             : 1;
}
