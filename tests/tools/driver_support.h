// What the driver programs of the end-to-end tests share: numbers from the command
// line, waiting for a window to answer and serving commands from a pipe;
// test_processes.h waits for a condition.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/test_processes.h"
#include "tests/tools/utf8_text.h"

namespace orvel::test {

inline unsigned long number(const wchar_t* text) { return std::wcstoul(text, nullptr, 10); }

// True once the window's thread takes sent messages. A window can be visible before its
// thread first asks for messages; until then Wine counts a thread that started more than
// five seconds ago as hung, and every SMTO_ABORTIFHUNG send fails at once.
inline bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return window && ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0;
}

// "DRIVER serve": one process answers a whole scenario's commands, since starting a
// Wine process takes a second or more on a loaded machine. Each line of standard input
// is one command in UTF-8, its arguments separated by NUL: texts typed into a control
// can hold blanks and tabs, but no command-line argument can hold a NUL. After a
// command's own output comes its end line: a NUL, "exit" and the exit code. No output
// holds a NUL (every text printed is a C string), so none can be taken for an end line.
// Returns at the end of input.
constexpr char kServeSeparator = '\0';

// The arguments of one command line, after the program's own name.
inline std::vector<std::wstring> serve_arguments(const wchar_t* program, std::string_view line) {
  std::vector<std::wstring> args{program};
  for (;;) {
    const std::size_t end = line.find(kServeSeparator);
    args.push_back(from_utf8(line.substr(0, end)));
    if (end == std::string_view::npos) return args;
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
    std::vector<std::wstring> args = serve_arguments(program, std::string_view(pending).substr(0, end));
    pending.erase(0, end + 1);
    std::vector<wchar_t*> argv;
    for (std::wstring& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = run(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fputc('\0', stdout);
    std::printf("exit %d\n", code);
    std::fflush(stdout);
  }
}

}  // namespace orvel::test
