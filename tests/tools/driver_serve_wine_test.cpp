// "engine_driver serve" is how every scenario talks to the drivers, so its promises are
// checked here: each line runs as the one-shot command with the same arguments (blanks,
// tabs and non-ASCII letters included) within the time the line gives it, each answer
// ends with an end line carrying the exit code, and the end of input ends the driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/platform/owned.h"
#include "tests/tools/test_processes.h"
#include "tests/tools/utf8_text.h"
#include "tests/tools/wine_host_path.h"

namespace orvel {
namespace {

constexpr DWORD kProcessTimeoutMs = 90000;  // a guard against hangs; a loaded machine can be slow

// Runs the driver's serve mode on the input and gives what it printed; empty when it
// did not end with 0 in time.
std::string serve(const std::string& input) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  win::UniqueHandle inRead, inWrite, outRead, outWrite;
  if (!::CreatePipe(inRead.put(), inWrite.put(), &inherit, 0) ||
      !::CreatePipe(outRead.put(), outWrite.put(), &inherit, 0))
    return {};
  ::SetHandleInformation(inWrite.get(), HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
  const win::UniqueFile nul(
      ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead.get();
  startup.hStdOutput = outWrite.get();
  startup.hStdError = nul.get();
  std::wstring line = test::quoted(test::windows_path_of(ORVEL_TEST_ENGINE_DRIVER)) + L" serve";
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return {};
  const win::UniqueHandle child(process.hProcess);
  const win::UniqueHandle thread(process.hThread);
  inRead.reset();
  outWrite.reset();
  DWORD written = 0;
  ::WriteFile(inWrite.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  inWrite.reset();  // the end of input
  std::string output;
  char chunk[256];
  DWORD got = 0;
  while (::ReadFile(outRead.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) output.append(chunk, got);
  DWORD exitCode = 1;
  if (::WaitForSingleObject(child.get(), kProcessTimeoutMs) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(child.get(), &exitCode) || exitCode != 0) {
    ::TerminateProcess(child.get(), 1);
    return {};
  }
  std::erase(output, '\r');  // the C runtime's text mode; the scripts drop CRs
  return output;
}

TEST(DriverServe, RunsEachLineAsTheOneShotCommandAndEndsEachAnswer) {
  const std::wstring name = L"serve test\t\u00e9 " + std::to_wstring(::GetCurrentProcessId());
  using namespace std::string_literals;
  const std::string input = "60000\0set-dword\0"s + test::to_utf8(name) + "\0"s + "7\n" +  // done
                            "60000\0set-dword\0"s + "only a name\n" +                      // usage
                            "60000\n" +                                                    // usage
                            "set-dword\0"s + "no time\0"s + "8\n" +                        // no time: usage
                            "\n" +                                                         // no time: usage
                            "60000\0set-dword\0"s + "partial";                             // no line end: never run
  EXPECT_EQ(serve(input), "\0exit 0\n\0exit 2\n\0exit 2\n\0exit 2\n\0exit 2\n"s);

  win::UniqueRegKey key;
  ASSERT_EQ(
      ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()),
      ERROR_SUCCESS);
  DWORD value = 0;
  DWORD size = sizeof value;
  EXPECT_EQ(::RegGetValueW(key.get(), nullptr, name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  EXPECT_NE(::RegGetValueW(key.get(), nullptr, L"partial", RRF_RT_ANY, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_NE(::RegGetValueW(key.get(), nullptr, L"no time", RRF_RT_ANY, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  ::RegDeleteValueW(key.get(), name.c_str());
}

// A command's own wait ends with the time its line gives it: a box that never comes is
// given up after 300 ms, not after the minute the command asks for.
TEST(DriverServe, CutsACommandsWaitToTheTimeItsLineGives) {
  using namespace std::string_literals;
  const ULONGLONG start = ::GetTickCount64();
  EXPECT_EQ(serve("300\0dismiss-box\0no box has this caption\0"s + "60000\n"), "\0exit 1\n"s);
  // The driver's start is most of this on a loaded machine; the minute is not.
  EXPECT_LT(::GetTickCount64() - start, 40000u);
}

}  // namespace
}  // namespace orvel
