/*
 * Runs the process and registry helpers for real under Wine. Hardening is judged by a probe's exit
 * code, both when started plainly and when started through the test launcher. launch_sibling is
 * checked with a copied marker program whose recorded command tail and working directory are
 * compared. has_music_consent is checked over each way its registry value can be stored, and
 * set_run_at_startup against the Run value, including its 259/260 character limit seen through a
 * probe program. Registry tests hold a test::PrivateCurrentUser for their whole scope.
 */
#include "settings/process_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "tests/tools/marker_runs.h"
#include "tests/tools/test_processes.h"
#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

constexpr DWORD kProcessTimeoutMs = 90000;  // a guard against hangs; a loaded machine can be slow

// The build-time path is converted on first use and kept in a function-local static, so every test
// reuses the same Windows path.
const std::wstring& launcher() {
  static const std::wstring path = test::windows_path_of(ORVEL_TEST_LAUNCHER);
  return path;
}

TEST(HardenProcess, RefusesTheElevatedTokenWineGivesAndPassesThroughTheLauncher) {
  const std::wstring probe = test::windows_path_of(ORVEL_TEST_HARDEN_PROBE);
  EXPECT_EQ(test::run_and_wait(test::quoted(probe), kProcessTimeoutMs), 1u) << "started plainly: elevated";
  EXPECT_EQ(test::run_and_wait(test::quoted(launcher()) + L" " + test::quoted(probe), kProcessTimeoutMs), 0u)
      << "started through the launcher: not elevated";
}

// The sibling is a copy of the marker program beside this test, under a name of its own.
// The test runs from another working directory, so the sibling's can only be ours by
// being passed on.
class LaunchSibling : public testing::Test {
 protected:
  // The order matters. The copy goes into this test module's own folder, where launch_sibling
  // looks, and only then is the working directory moved to a scratch folder, so a correct working
  // directory cannot come from inheritance. CopyFileW with TRUE fails if the name exists, which
  // the unique suffix avoids.
  void SetUp() override {
    folder_ = containing_folder(module_path());
    ASSERT_FALSE(folder_.empty());
    name_ = L"sibling-marker-" + test::unique_suffix() + L".exe";
    ASSERT_TRUE(::CopyFileW(test::windows_path_of(ORVEL_TEST_MARKER).c_str(), (folder_ + name_).c_str(), TRUE));
    wchar_t previous[MAX_PATH] = {};
    // The count GetCurrentDirectoryW returns is taken as the number of characters to keep; a
    // failure returns 0 and leaves the saved directory empty.
    previousDirectory_.assign(previous, ::GetCurrentDirectoryW(MAX_PATH, previous));
    ASSERT_TRUE(::SetCurrentDirectoryW(elsewhere_.path().c_str()));
  }
  // The directory is restored first. The marker must have exited before its executable is deleted,
  // because Windows will not delete the file of a running program; its runs file is removed last.
  void TearDown() override {
    ::SetCurrentDirectoryW(previousDirectory_.c_str());
    EXPECT_TRUE(test::wait_until_gone(name_, kProcessTimeoutMs)) << "the marker did not exit";
    ::DeleteFileW((folder_ + name_).c_str());
    ::DeleteFileW(runs_file().c_str());
  }

  // The runs file sits beside the copy and is named after it, so each fixture instance has its own
  // and TearDown can delete it.
  std::wstring runs_file() const { return folder_ + name_ + L".runs.txt"; }

  // The marker's command tail and working directory, once its line is written.
  std::optional<std::string> wait_for_run() const {
    // Tail and folder are joined with a TAB so that one string comparison checks both. A marker
    // that never reports within the timeout gives nothing, and the comparison then fails.
    const auto run = test::wait_for_marker_run(folder_ + name_, kProcessTimeoutMs);
    if (!run) return std::nullopt;
    return run->tail + "\t" + run->folder;
  }

  test::ScratchFolder elsewhere_{L"cwd"};
  std::wstring previousDirectory_;
  std::wstring folder_;
  std::wstring name_;
};

// Each wchar_t is truncated to a char, which is only faithful for ASCII paths such as the scratch
// and module folders here.
std::string narrow(const std::wstring& ascii) { return std::string(ascii.begin(), ascii.end()); }

TEST_F(LaunchSibling, StartsTheProgramFromOurFolderWithItsParameters) {
  ASSERT_TRUE(launch_sibling(nullptr, name_.c_str(), L"--background"));
  // The working directory is our folder (Windows drops the trailing backslash).
  const std::string folder = narrow(folder_.substr(0, folder_.size() - 1));
  EXPECT_EQ(wait_for_run(), "--background\t" + folder);
}

TEST_F(LaunchSibling, StartsTheProgramWithoutParameters) {
  ASSERT_TRUE(launch_sibling(nullptr, name_.c_str(), nullptr));
  const std::string folder = narrow(folder_.substr(0, folder_.size() - 1));
  // With null parameters the command tail is empty, so the expected text starts with the TAB
  // separator.
  EXPECT_EQ(wait_for_run(), "\t" + folder);
}

TEST(LaunchSiblingMissing, FailsForAProgramThatIsNotThere) {
  // A name that has no file in our folder makes launch_sibling return false instead of starting
  // anything.
  EXPECT_FALSE(launch_sibling(nullptr, L"orvel-no-such-sibling.exe", L"--startup"));
}

// None creates the program's key but writes no value; NoKey leaves the key uncreated.
enum class Stored { None, NoKey, Dword, Qword, String, Binary };

struct ConsentCase {
  const char* what;
  Stored kind;
  DWORD value;
  bool consent;
};

// Writes MusicConsentVersion in the registry type chosen by kind, always from the same number, so
// cases differ only in type. An ASSERT failure returns from this void helper only, and the
// caller's consent check still runs.
void store_consent(Stored kind, DWORD value) {
  if (kind == Stored::NoKey) return;
  win::UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
            ERROR_SUCCESS);
  const wchar_t* name = L"MusicConsentVersion";
  // The same number as eight bytes for REG_QWORD and as decimal text for REG_SZ. The REG_SZ size
  // counts the terminating NUL, e.g. "1" gives (1 + 1) * 2 = 4 bytes.
  const ULONGLONG wide = value;
  const std::wstring text = std::to_wstring(value);
  LSTATUS status = ERROR_SUCCESS;
  switch (kind) {
    case Stored::Dword:
      status = ::RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
      break;
    case Stored::Qword:
      status = ::RegSetValueExW(key.get(), name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide);
      break;
    case Stored::String:
      status = ::RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      break;
    case Stored::Binary:
      // REG_BINARY carries exactly the four bytes a REG_DWORD 1 would, so only the type can make
      // has_music_consent refuse it.
      status = ::RegSetValueExW(key.get(), name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
      break;
    case Stored::None:
    case Stored::NoKey:
      break;
  }
  ASSERT_EQ(status, ERROR_SUCCESS);
}

TEST(MusicConsent, HoldsOnlyForTheDwordOne) {
  const std::vector<ConsentCase> cases = {
      {"REG_DWORD 1", Stored::Dword, 1, true},
      {"REG_DWORD 2", Stored::Dword, 2, false},
      {"REG_DWORD 0", Stored::Dword, 0, false},
      {"REG_SZ 1", Stored::String, 1, false},
      {"REG_BINARY of four bytes holding 1", Stored::Binary, 1, false},
      {"REG_QWORD 1", Stored::Qword, 1, false},
      {"key without the value", Stored::None, 0, false},
      {"no key", Stored::NoKey, 0, false},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh private user for each case, made before store_consent, so a value written in one
    // case is never seen by the next.
    const test::PrivateCurrentUser user;
    store_consent(c.kind, c.value);
    EXPECT_EQ(has_music_consent(), c.consent);
  }
}

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value's type and data with its NUL; nothing when absent.
std::optional<std::pair<DWORD, std::wstring>> run_value() {
  // Two calls are needed: the first, with a null buffer, learns the size in bytes, and the second
  // fills a buffer of that size. RRF_RT_ANY reports a value of any type, so a wrongly typed one is
  // still seen, and RRF_NOEXPAND returns the text as stored. The final resize keeps the byte count
  // of the second call, NUL included.
  DWORD type = 0;
  DWORD bytes = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"OrvelWallpaper", RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                     &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::wstring data(bytes / sizeof(wchar_t), L'\0');
  if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"OrvelWallpaper", RRF_RT_ANY | RRF_NOEXPAND, &type, data.data(),
                     &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  data.resize(bytes / sizeof(wchar_t));
  return std::pair{type, data};
}

TEST(RunAtStartup, WritesTheQuotedPathWithStartupAndDeletesIt) {
  const test::PrivateCurrentUser user;
  // Removing an absent value, even with no Run key at all, counts as success.
  EXPECT_TRUE(set_run_at_startup(false)) << "no Run key yet";

  ASSERT_TRUE(set_run_at_startup(true)) << "creates the Run key";
  const auto written = run_value();
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->first, static_cast<DWORD>(REG_SZ));
  const std::wstring expected = L"\"" + module_path() + L"\" --startup";
  EXPECT_EQ(written->second, expected + L'\0') << "the stored data includes the NUL";

  ASSERT_TRUE(set_run_at_startup(true)) << "writing again is fine";
  ASSERT_TRUE(set_run_at_startup(false));
  EXPECT_FALSE(run_value().has_value());
  EXPECT_TRUE(set_run_at_startup(false)) << "the value is already gone";
}

// The limit as the engine meets it: a program at a path of 247 characters writes its
// command of 259; one at 248 (a command of 260) is refused and the earlier value stays.
TEST(RunAtStartup, AProgramPathAtTheLimitIsWrittenAndOneLongerLeavesTheEarlierValue) {
  const test::PrivateCurrentUser user;
  const std::wstring earlier = L"\"C:\\Earlier\\OrvelWallpaper.exe\" --startup";
  {
    // The earlier command is stored directly as REG_SZ with its NUL, in the form
    // set_run_at_startup itself writes, so an unchanged value can be compared exactly.
    win::UniqueRegKey run;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, run.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(run.get(), L"OrvelWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(earlier.c_str()),
                               static_cast<DWORD>((earlier.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // set_run_at_startup writes the path of the program it runs in, so reaching an exact command
  // length needs a copy of the probe program at a path of exact length.
  const test::ScratchFolder folder(L"run-limit");
  const std::wstring probe = test::windows_path_of(ORVEL_TEST_RUN_VALUE_PROBE);
  const auto program_of_length = [&](std::size_t length) {
    // The stem is what is left after the folder, the joining backslash and ".exe". For example, a
    // 60-character folder and length 248 give a stem of 248 - 60 - 5 = 183; the ASSERT below
    // confirms that folder.file joins with a single backslash.
    const std::size_t stem = length - folder.path().size() - std::wstring_view(L"\\.exe").size();
    return folder.file(std::wstring(stem, L'w') + L".exe");
  };

  const std::wstring tooLong = program_of_length(248);
  ASSERT_EQ(tooLong.size(), 248u);
  ASSERT_TRUE(::CopyFileW(probe.c_str(), tooLong.c_str(), TRUE));
  // The probe is given the private user's key name and redirects HKEY_CURRENT_USER to it, so
  // run_value here reads what the probe wrote. Exit code 1 means set_run_at_startup refused.
  EXPECT_EQ(test::run_and_wait(test::quoted(tooLong) + L" " + user.key_name(), kProcessTimeoutMs), 1u);
  const auto kept = run_value();
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->second, earlier + L'\0') << "the refusal writes nothing";

  // The second copy is one character shorter, so its command is exactly 259 characters and must be
  // written, replacing the earlier value.
  const std::wstring atLimit = program_of_length(247);
  ASSERT_TRUE(::CopyFileW(probe.c_str(), atLimit.c_str(), TRUE));
  EXPECT_EQ(test::run_and_wait(test::quoted(atLimit) + L" " + user.key_name(), kProcessTimeoutMs), 0u);
  const auto written = run_value();
  ASSERT_TRUE(written.has_value());
  const std::wstring command = L"\"" + atLimit + L"\" --startup";
  EXPECT_EQ(command.size(), 259u);
  EXPECT_EQ(written->second, command + L'\0');
}

}  // namespace
}  // namespace orvel
