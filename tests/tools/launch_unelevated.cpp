// Starts a command with the non-elevated half of this process's split token (Wine runs
// every process elevated) and passes the command's exit code through.
//   launch_unelevated.exe program [arguments...]
// 120: no command given; 121: the token could not be used; 122: the command did not start.
#include <windows.h>

#include <cstdio>
#include <string>

#include "settings/platform/owned.h"
#include "tests/tools/command_tail.h"

namespace {

using orvel::win::UniqueHandle;

// A primary token of the linked limited token when this process runs elevated with a
// split token; an empty handle when it is not elevated (the command starts as it is).
bool limited_token(UniqueHandle& primary) {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
  TOKEN_ELEVATION_TYPE type{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &size)) return false;
  if (type != TokenElevationTypeFull) return true;
  TOKEN_LINKED_TOKEN linked{};
  if (!::GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof(linked), &size)) return false;
  const UniqueHandle limited(linked.LinkedToken);
  return ::DuplicateTokenEx(limited.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                            primary.put()) != 0;
}

}  // namespace

int wmain() {
  std::wstring command = orvel::test::command_tail(::GetCommandLineW());
  if (command.empty()) {
    std::fputs("usage: launch_unelevated program [arguments...]\n", stderr);
    return 120;
  }
  UniqueHandle primary;
  if (!limited_token(primary)) {
    std::fprintf(stderr, "launch_unelevated: token error %lu\n", ::GetLastError());
    return 121;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  const BOOL started = primary ? ::CreateProcessAsUserW(primary.get(), nullptr, command.data(), nullptr, nullptr, FALSE,
                                                        0, nullptr, nullptr, &startup, &process)
                               : ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                                  &startup, &process);
  if (!started) {
    std::fprintf(stderr, "launch_unelevated: cannot start (%lu)\n", ::GetLastError());
    return 122;
  }
  const UniqueHandle thread(process.hThread);
  const UniqueHandle child(process.hProcess);
  ::WaitForSingleObject(child.get(), INFINITE);
  DWORD code = 122;
  ::GetExitCodeProcess(child.get(), &code);
  return static_cast<int>(code);
}
