// Starting and waiting for processes from Windows tests, always with a time limit, so
// a test never hangs and never leaves a process behind.
#pragma once

#include <windows.h>

#include <tlhelp32.h>

#include <optional>
#include <string>
#include <string_view>

#include "settings/platform/owned.h"

namespace orvel::test {

inline std::wstring quoted(std::wstring_view path) { return L"\"" + std::wstring(path) + L"\""; }

// Runs commandLine and gives its exit code; nothing when it could not start or did
// not end within timeoutMs (it is ended then).
inline std::optional<DWORD> run_and_wait(std::wstring commandLine, DWORD timeoutMs) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return std::nullopt;
  }
  const win::UniqueHandle child(process.hProcess);
  const win::UniqueHandle thread(process.hThread);
  if (::WaitForSingleObject(child.get(), timeoutMs) != WAIT_OBJECT_0) {
    ::TerminateProcess(child.get(), 1);
    ::WaitForSingleObject(child.get(), 5000);
    return std::nullopt;
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(child.get(), &exitCode)) return std::nullopt;
  return exitCode;
}

// Waits until no process runs the executable named exeName (a file name unique to
// the test). Any still running after timeoutMs are ended, and the result is false.
inline bool wait_until_gone(std::wstring_view exeName, DWORD timeoutMs) {
  const std::wstring name(exeName);
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    const bool late = ::GetTickCount64() >= deadline;
    bool found = false;
    const win::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && ::Process32FirstW(snapshot.get(), &entry); more;
         more = ::Process32NextW(snapshot.get(), &entry)) {
      if (::lstrcmpiW(entry.szExeFile, name.c_str()) != 0) continue;
      found = true;
      if (late) {
        const win::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        if (process) ::TerminateProcess(process.get(), 1);
      }
    }
    if (!found) return true;
    if (late) return false;
    ::Sleep(50);
  }
}

// Polls until pred() holds; false after timeoutMs.
template <typename Pred>
bool wait_until(Pred pred, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  while (!pred()) {
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(50);
  }
  return true;
}

}  // namespace orvel::test
