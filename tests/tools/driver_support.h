// What the driver programs of the end-to-end tests share: numbers from the command
// line and waiting for a condition with a time limit.
#pragma once

#include <windows.h>

#include <cwchar>

namespace orvel::test {

inline unsigned long number(const wchar_t* text) { return std::wcstoul(text, nullptr, 10); }

// Calls ready() every few milliseconds until it holds or the time is up.
template <typename Ready>
bool poll(unsigned long timeoutMs, Ready ready) {
  constexpr DWORD kPollMs = 50;
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(kPollMs);
  }
}

}  // namespace orvel::test
