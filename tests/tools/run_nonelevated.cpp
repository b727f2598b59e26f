// run-nonelevated [--timeout-ms N] [--] PROGRAM [ARGUMENTS...]
//
// Starts PROGRAM the way a user's double click would: when this process runs with an
// elevated token (every Wine process does), the child gets the token's linked,
// non-elevated half; otherwise it is started plainly. Standard handles are inherited,
// the working directory and environment are this process's. Waits for the program
// and exits with its exit code.
//
// PROGRAM may be a host path (/work/...); under Wine it is mapped to its drive letter.
// With --timeout-ms the program and everything it started are ended when the time is
// up. Exit codes of the launcher itself: 124 timeout, 125 bad usage or start failure
// (a start that fails for another reason than a missing program is tried three times).
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/platform/owned.h"
#include "tests/tools/wine_host_path.h"

namespace {

using orvel::win::UniqueHandle;

constexpr int kTimedOut = 124;
constexpr int kLauncherFailure = 125;

struct Options {
  DWORD timeoutMs = INFINITE;
  std::vector<std::wstring> command;  // program first
};

int fail(const wchar_t* what, DWORD error = ::GetLastError()) {
  std::fwprintf(stderr, L"run-nonelevated: %ls (error %lu)\n", what, error);
  return kLauncherFailure;
}

int usage() {
  std::fwprintf(stderr, L"usage: run-nonelevated [--timeout-ms N] [--] PROGRAM [ARGUMENTS...]\n");
  return kLauncherFailure;
}

std::optional<Options> parse_options(int argc, wchar_t** argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::wstring_view arg = argv[i];
    if (arg == L"--") {
      ++i;
      break;
    }
    if (arg == L"--timeout-ms" && i + 1 < argc) {
      wchar_t* end = nullptr;
      const unsigned long value = std::wcstoul(argv[++i], &end, 10);
      if (end == argv[i] || *end != L'\0' || value >= INFINITE) return std::nullopt;
      options.timeoutMs = static_cast<DWORD>(value);
      continue;
    }
    if (arg.starts_with(L"--")) return std::nullopt;
    break;
  }
  if (i >= argc) return std::nullopt;
  options.command.push_back(orvel::test::windows_path_of(argv[i++]));
  for (; i < argc; ++i) options.command.emplace_back(argv[i]);
  return options;
}

// Quotes one argument so that CommandLineToArgvW and the C runtime give it back
// unchanged: backslashes are literal except before a quote.
std::wstring quote_argument(std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring quoted = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (arg[i] == L'"') {
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted.push_back(arg[i]);
  }
  quoted.push_back(L'"');
  return quoted;
}

std::wstring command_line(const std::vector<std::wstring>& command) {
  // The program name is split without escapes, and a path holds no quote.
  std::wstring line = L"\"" + command.front() + L"\"";
  for (std::size_t i = 1; i < command.size(); ++i) line += L" " + quote_argument(command[i]);
  return line;
}

// The non-elevated primary token to start the child with; an empty handle when this
// process is not elevated and the child can be started plainly.
std::optional<UniqueHandle> limited_token() {
  UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) return std::nullopt;
  if (!elevation.TokenIsElevated) return UniqueHandle();

  TOKEN_LINKED_TOKEN linked{};
  if (!::GetTokenInformation(token.get(), TokenLinkedToken, &linked, sizeof linked, &size)) return std::nullopt;
  const UniqueHandle linkedToken(linked.LinkedToken);
  UniqueHandle primary;
  if (!::DuplicateTokenEx(linkedToken.get(), TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation, TokenPrimary,
                          primary.put())) {
    return std::nullopt;
  }
  return primary;
}

void inherit_standard_handles(STARTUPINFOW& startup) {
  startup.dwFlags |= STARTF_USESTDHANDLES;
  HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    const HANDLE h = ::GetStdHandle(ids[i]);
    if (h != nullptr && h != INVALID_HANDLE_VALUE)
      (void)::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    *slots[i] = h;
  }
}

int run(const Options& options) {
  const auto token = limited_token();
  if (!token) return fail(L"cannot get the non-elevated token");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  inherit_standard_handles(startup);
  std::wstring line = command_line(options.command);
  PROCESS_INFORMATION process{};
  const DWORD flags = CREATE_SUSPENDED;
  // Under Wine a start now and then fails on a loaded machine and works when tried
  // again; a failed start leaves no process behind, so trying again is safe.
  constexpr int kStartAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    const BOOL started = token->valid() ? ::CreateProcessAsUserW(token->get(), nullptr, line.data(), nullptr,
                                                                 nullptr, TRUE, flags, nullptr, nullptr, &startup,
                                                                 &process)
                                        : ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags,
                                                           nullptr, nullptr, &startup, &process);
    if (started) break;
    const DWORD error = ::GetLastError();
    const int failure = fail((L"cannot start " + options.command.front()).c_str(), error);
    if (attempt == kStartAttempts || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return failure;
    ::Sleep(500);
  }
  const UniqueHandle child(process.hProcess);
  const UniqueHandle thread(process.hThread);

  // A job lets a timeout end whatever the program started too. Without a timeout the
  // job is never used, so processes the program leaves running keep running.
  UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (job && !::AssignProcessToJobObject(job.get(), child.get())) job.reset();
  ::ResumeThread(thread.get());

  if (::WaitForSingleObject(child.get(), options.timeoutMs) == WAIT_TIMEOUT) {
    if (job) ::TerminateJobObject(job.get(), kTimedOut);
    ::TerminateProcess(child.get(), kTimedOut);
    ::WaitForSingleObject(child.get(), 5000);
    std::fwprintf(stderr, L"run-nonelevated: %ls did not exit within %lu ms\n", options.command.front().c_str(),
                  options.timeoutMs);
    return kTimedOut;
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(child.get(), &exitCode)) return fail(L"no exit code");
  return static_cast<int>(exitCode);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const auto options = parse_options(argc, argv);
  if (!options) return usage();
  return run(*options);
}
