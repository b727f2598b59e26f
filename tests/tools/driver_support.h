// What the driver programs of the end-to-end tests share: numbers and send flags from
// the command line, the time a command has, waiting for a window to answer and serving
// commands from a pipe; test_processes.h waits for a condition.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/test_processes.h"
#include "tests/tools/utf8_text.h"

namespace orvel::test {

inline unsigned long number(const wchar_t* text) { return std::wcstoul(text, nullptr, 10); }

// SendMessageTimeoutW's flags by name, joined with "+": "normal", "block", "abortifhung".
inline std::optional<UINT> send_flags(std::wstring_view names) {
  UINT flags = 0;
  for (;;) {
    const std::size_t end = names.find(L'+');
    const std::wstring_view name = names.substr(0, end);
    if (name == L"normal") {
      flags |= SMTO_NORMAL;
    } else if (name == L"block") {
      flags |= SMTO_BLOCK;
    } else if (name == L"abortifhung") {
      flags |= SMTO_ABORTIFHUNG;
    } else {
      return std::nullopt;
    }
    if (end == std::wstring_view::npos) return flags;
    names.remove_prefix(end + 1);
  }
}

// The moment (GetTickCount64) the command being served must be done by: the scenario
// gives each command the time left to its own deadline, and every wait and send time-out
// of the command is cut to it. A one-shot run has none.
inline ULONGLONG command_deadline = ~0ull;

inline DWORD within_command(DWORD ms) {
  if (command_deadline == ~0ull) return ms;
  const ULONGLONG now = ::GetTickCount64();
  const ULONGLONG left = now < command_deadline ? command_deadline - now : 0;
  return static_cast<DWORD>(std::min<ULONGLONG>(ms, left));
}

// Polls until pred() holds, for at most timeoutMs and the time the command has.
template <typename Pred>
bool wait_for(Pred pred, DWORD timeoutMs) {
  return wait_until(pred, within_command(timeoutMs));
}

// SendMessageTimeoutW within the time the command has; fails with ERROR_TIMEOUT without
// sending once that is over.
inline bool send_within(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                        DWORD_PTR* reply) {
  const DWORD limit = within_command(timeoutMs);
  if (limit == 0) {
    ::SetLastError(ERROR_TIMEOUT);
    return false;
  }
  return ::SendMessageTimeoutW(window, message, wParam, lParam, flags, limit, reply) != 0;
}

// True once the window's thread takes sent messages. A window can be visible before its
// thread first asks for messages; until then Wine counts a thread that started more than
// five seconds ago as hung, and every SMTO_ABORTIFHUNG send fails at once.
inline bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return window && send_within(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored);
}

// "DRIVER serve": one process answers a whole scenario's commands, since starting a
// Wine process takes a second or more on a loaded machine. Each line of standard input
// is one command in UTF-8, its fields separated by NUL: first the milliseconds the
// command has, then its arguments. Texts typed into a control can hold blanks and tabs,
// but no command-line argument can hold a NUL. After a command's own output comes its
// end line: a NUL, "exit" and the exit code (2 for a line without a time). No output
// holds a NUL (every text printed is a C string), so none can be taken for an end line.
// Returns at the end of input.
constexpr char kServeSeparator = '\0';

struct ServedCommand {
  DWORD timeMs = 0;
  std::vector<std::wstring> args;  // the program's own name first
};

// One command line; nothing when its first field is not a number of milliseconds.
inline std::optional<ServedCommand> served_command(const wchar_t* program, std::string_view line) {
  const std::size_t timeEnd = line.find(kServeSeparator);
  const std::string_view time = line.substr(0, timeEnd);
  if (time.empty() || time.size() > 9 || time.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  ServedCommand command;
  for (const char digit : time) command.timeMs = command.timeMs * 10 + static_cast<DWORD>(digit - '0');
  command.args.emplace_back(program);
  if (timeEnd == std::string_view::npos) return command;
  line.remove_prefix(timeEnd + 1);
  for (;;) {
    const std::size_t end = line.find(kServeSeparator);
    command.args.push_back(from_utf8(line.substr(0, end)));
    if (end == std::string_view::npos) return command;
    line.remove_prefix(end + 1);
  }
}

template <typename Run>
int serve(const wchar_t* program, Run run) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  for (;;) {
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) {
      char chunk[4096];
      DWORD got = 0;
      if (!::ReadFile(input, chunk, sizeof chunk, &got, nullptr) || got == 0) return 0;
      pending.append(chunk, got);
      continue;
    }
    std::optional<ServedCommand> command = served_command(program, std::string_view(pending).substr(0, end));
    pending.erase(0, end + 1);
    int code = 2;
    if (command) {
      std::vector<wchar_t*> argv;
      for (std::wstring& arg : command->args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      command_deadline = ::GetTickCount64() + command->timeMs;
      code = run(static_cast<int>(command->args.size()), argv.data());
      command_deadline = ~0ull;
    } else {
      std::fputs("serve: a command line starts with its time in milliseconds\n", stderr);
    }
    std::fflush(stdout);
    std::fputc('\0', stdout);
    std::printf("exit %d\n", code);
    std::fflush(stdout);
  }
}

}  // namespace orvel::test
