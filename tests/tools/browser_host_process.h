// The browser's side of native messaging, for tests: starts the engine executable as
// the web-audio host, non-elevated through the launcher, with pipes for its standard
// input and output; writes frames to it and reads what it answers. Waits dispatch this
// thread's messages, so a window of the test on this thread can answer the host.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/platform/owned.h"
#include "tests/tools/test_processes.h"

namespace orvel::test {

inline std::string host_frame(std::string_view text) {
  const auto n = static_cast<std::uint32_t>(text.size());
  std::string frame{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 24)};
  frame.append(text);
  return frame;
}

// "f" and the level bytes as lower-case hex, as the extension sends them.
inline std::string levels_message(const std::uint8_t (&levels)[32]) {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "\"f";
  for (const std::uint8_t level : levels) {
    text += kHex[level >> 4];
    text += kHex[level & 15];
  }
  return text + "\"";
}

inline std::string levels_message(std::uint8_t level) {
  std::uint8_t levels[32];
  for (std::uint8_t& l : levels) l = level;
  return levels_message(levels);
}

// Runs fn while dispatching this thread's messages until it returns true or the time
// is up.
template <typename Done>
bool pump_until(Done done, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    if (done()) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                QS_ALLINPUT);
  }
}

class BrowserHostProcess {
 public:
  // The launcher's own limit: the host never outlives a failed test by long.
  static constexpr DWORD kLauncherTimeoutMs = 90000;

  BrowserHostProcess() = default;
  BrowserHostProcess(const BrowserHostProcess&) = delete;
  BrowserHostProcess& operator=(const BrowserHostProcess&) = delete;
  // A host still reading gets the end of its input first.
  ~BrowserHostProcess() {
    input_.reset();
    if (process_ && !wait(10000)) ::TerminateProcess(process_.get(), 1);
  }

  // Starts "launcher -- engine argument"; inputFile, when given, is its standard input
  // instead of a pipe.
  bool start(const std::wstring& launcher, const std::wstring& engine, const std::wstring& argument,
             const std::wstring* inputFile = nullptr) {
    win::UniqueFile childInput;
    win::UniqueFile childOutput;
    if (inputFile) {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      childInput.reset(::CreateFileW(inputFile->c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    } else if (!make_pipe(childInput, input_, false)) {
      return false;
    }
    if (!childInput || !make_pipe(output_, childOutput, true)) return false;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput.get();
    startup.hStdOutput = childOutput.get();
    // The launcher's own complaints (a failed start) land in this test's output.
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (startup.hStdError == INVALID_HANDLE_VALUE ||
        (startup.hStdError && !::SetHandleInformation(startup.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)))
      startup.hStdError = nullptr;
    std::wstring line = test::quoted(launcher) + L" --timeout-ms " + std::to_wstring(kLauncherTimeoutMs) + L" -- " +
                        test::quoted(engine) + L" " + argument;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
      return false;
    process_.reset(info.hProcess);
    ::CloseHandle(info.hThread);
    return true;
  }

  bool write(std::string_view bytes) {
    DWORD written = 0;
    return input_ && ::WriteFile(input_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  bool write_frame(std::string_view text) { return write(host_frame(text)); }
  void close_input() { input_.reset(); }

  bool running() const { return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

  // The exit code once the host ended within timeoutMs.
  std::optional<DWORD> wait(DWORD timeoutMs) {
    if (!process_ || !pump_until([this] { return !running(); }, timeoutMs)) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
  }

  // What the host has written so far; never blocks.
  std::string take_output() {
    std::string bytes;
    DWORD available = 0;
    while (output_ && ::PeekNamedPipe(output_.get(), nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string chunk(available, '\0');
      DWORD read = 0;
      if (!::ReadFile(output_.get(), chunk.data(), available, &read, nullptr) || read == 0) break;
      bytes.append(chunk, 0, read);
    }
    return bytes;
  }

  // Waits for count bytes of output (or the host's end), dispatching messages.
  std::string wait_output(std::size_t count, DWORD timeoutMs) {
    std::string bytes;
    pump_until(
        [&] {
          bytes += take_output();
          return bytes.size() >= count || !running();
        },
        timeoutMs);
    return bytes + take_output();
  }

 private:
  // A pipe whose child end alone is inherited.
  static bool make_pipe(win::UniqueFile& read, win::UniqueFile& write, bool childWrites) {
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    if (!::CreatePipe(&r, &w, nullptr, 0)) return false;
    read.reset(r);
    write.reset(w);
    return ::SetHandleInformation(childWrites ? w : r, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
  }

  win::UniqueHandle process_;
  win::UniqueFile input_;
  win::UniqueFile output_;
};

}  // namespace orvel::test
