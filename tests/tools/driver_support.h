// What the driver programs of the end-to-end tests share: numbers from the command
// line and waiting for a window to answer; test_processes.h waits for a condition.
#pragma once

#include <windows.h>

#include <cwchar>

#include "tests/tools/test_processes.h"

namespace orvel::test {

inline unsigned long number(const wchar_t* text) { return std::wcstoul(text, nullptr, 10); }

// True once the window's thread takes sent messages. A window can be visible before its
// thread first asks for messages; until then Wine counts a thread that started more than
// five seconds ago as hung, and every SMTO_ABORTIFHUNG send fails at once.
inline bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0;
}

}  // namespace orvel::test
