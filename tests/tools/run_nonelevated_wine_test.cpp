// The launcher is what every later end-to-end test starts our programs through, so its
// promises are checked here: exit codes and arguments pass through unchanged, and a
// timeout ends the program together with what it started.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/test_processes.h"
#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

constexpr DWORD kProcessTimeoutMs = 90000;  // a guard against hangs; a loaded machine can be slow

std::wstring launcher() { return test::quoted(test::windows_path_of(ORVEL_TEST_LAUNCHER)); }

std::wstring system_program(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

// A copy of a program under a name no other process has, beside the launcher.
class ProgramCopy {
 public:
  ProgramCopy(const std::wstring& source, const std::wstring& stem) {
    const std::wstring launcherPath = test::windows_path_of(ORVEL_TEST_LAUNCHER);
    name_ = stem + L"-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    path_ = launcherPath.substr(0, launcherPath.find_last_of(L'\\') + 1) + name_;
    EXPECT_TRUE(::CopyFileW(source.c_str(), path_.c_str(), FALSE));
  }
  ~ProgramCopy() {
    EXPECT_TRUE(test::wait_until_gone(name_, kProcessTimeoutMs));
    ::DeleteFileW(path_.c_str());
    ::DeleteFileW((path_ + L".runs.txt").c_str());
  }
  const std::wstring& name() const { return name_; }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring name_;
  std::wstring path_;
};

TEST(RunNonElevated, PassesTheExitCodeThrough) {
  const std::wstring cmd = test::quoted(system_program(L"cmd.exe"));
  EXPECT_EQ(test::run_and_wait(launcher() + L" " + cmd + L" /c exit 7", kProcessTimeoutMs), 7u);
  EXPECT_EQ(test::run_and_wait(launcher() + L" -- " + cmd + L" /c exit 0", kProcessTimeoutMs), 0u);
  EXPECT_EQ(test::run_and_wait(launcher(), kProcessTimeoutMs), 125u) << "no program";
  EXPECT_EQ(test::run_and_wait(launcher() + L" --timeout-ms x " + cmd, kProcessTimeoutMs), 125u);
  EXPECT_EQ(test::run_and_wait(launcher() + L" C:\\orvel-no-such-program.exe", kProcessTimeoutMs), 125u);
}

TEST(RunNonElevated, PassesEveryArgumentThroughUnchanged) {
  const ProgramCopy marker(test::windows_path_of(ORVEL_TEST_MARKER), L"launcher-marker");
  const std::vector<std::wstring> arguments = {L"--startup",  L"two words",         L"quote\"inside",
                                               L"trailing\\", L"back\\\\\"slashes", L""};
  std::wstring line = launcher() + L" " + test::quoted(marker.path());
  for (const std::wstring& a : arguments) {
    // Quoted by the C runtime's rules by hand, so the test does not lean on the launcher's code.
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : a) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
      backslashes = 0;
      q.push_back(c);
    }
    q.append(backslashes * 2, L'\\');
    line += L" " + q + L"\"";
  }
  ASSERT_EQ(test::run_and_wait(line, kProcessTimeoutMs), 0u);

  const auto runs = test::read_bytes(marker.path() + L".runs.txt");
  ASSERT_TRUE(runs.has_value());
  const std::string tail = runs->substr(0, runs->find('\t'));
  const std::wstring wideTail(tail.begin(), tail.end());
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW((L"x " + wideTail).c_str(), &count);
  ASSERT_NE(argv, nullptr);
  const std::vector<std::wstring> received(argv + 1, argv + count);
  ::LocalFree(argv);
  EXPECT_EQ(received, arguments);
}

TEST(RunNonElevated, EndsTheProgramAndWhatItStartedWhenTheTimeIsUp) {
  // The program is a second launcher, waiting on a long ping; both must be gone.
  const ProgramCopy inner(test::windows_path_of(ORVEL_TEST_LAUNCHER), L"inner-launcher");
  const std::wstring line = launcher() + L" --timeout-ms 1500 " + test::quoted(inner.path()) + L" " +
                            test::quoted(system_program(L"ping.exe")) + L" -n 60 127.0.0.1";
  // The ping alone would take a minute and end with 0 through the inner launcher.
  EXPECT_EQ(test::run_and_wait(line, kProcessTimeoutMs), 124u);
  EXPECT_TRUE(test::wait_until_gone(inner.name(), kProcessTimeoutMs));
}

}  // namespace
}  // namespace orvel
