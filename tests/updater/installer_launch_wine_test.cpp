// Starting the saved installer: only a plain file holding exactly the verified bytes is
// started, as "<path>" /S, and nobody can delete or rename it meanwhile. The installer
// here is the marker program, which records how it was started.
#include "updater/installer_launch.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/marker_runs.h"
#include "tests/tools/test_processes.h"
#include "tests/tools/utf8_text.h"
#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

constexpr DWORD kProcessTimeoutMs = 90000;  // a guard against hangs; a loaded machine can be slow

class LaunchVerifiedPatch : public testing::Test {
 protected:
  void SetUp() override {
    const auto marker = test::read_bytes(test::windows_path_of(ORVEL_TEST_MARKER));
    ASSERT_TRUE(marker);
    verified_ = *marker;
    test::write_bytes(path_, verified_);
  }
  void TearDown() override { EXPECT_TRUE(test::wait_until_gone(L"update-ready.exe", kProcessTimeoutMs)); }

  // A folder name with a blank: an unquoted path would split there.
  test::ScratchFolder folder_{L"patch folder"};
  const std::wstring path_ = folder_.file(L"update-ready.exe");
  std::string verified_;
};

TEST_F(LaunchVerifiedPatch, StartsTheVerifiedFileSilentlyWithoutWaiting) {
  ASSERT_NE(path_.find(L' '), std::wstring::npos);
  ASSERT_TRUE(launch_verified_patch(path_, verified_));
  const auto run = test::wait_for_marker_run(path_, kProcessTimeoutMs);
  ASSERT_TRUE(run) << "the installer did not start";
  EXPECT_EQ(run->commandLine, test::to_utf8(L"\"" + path_ + L"\" /S")) << "the path in quotes, then the silent switch";
  EXPECT_EQ(run->tail, "/S");
}

// The file is held open from its check to its start: another program's delete or
// rename meanwhile fails.
struct HoldProbe {
  std::wstring path;
  bool deleted = false;
  bool renamed = false;
  DWORD deleteError = 0;
  DWORD renameError = 0;
};
HoldProbe holdProbe;

TEST_F(LaunchVerifiedPatch, NobodyCanDeleteOrRenameTheHeldFile) {
  holdProbe = HoldProbe{path_};
  const FileQueries tryingToSwap{[](HANDLE file, FILE_ATTRIBUTE_TAG_INFO* info) -> BOOL {
    holdProbe.deleted = ::DeleteFileW(holdProbe.path.c_str()) != FALSE;
    holdProbe.deleteError = ::GetLastError();
    holdProbe.renamed = ::MoveFileExW(holdProbe.path.c_str(), (holdProbe.path + L".moved").c_str(), 0) != FALSE;
    holdProbe.renameError = ::GetLastError();
    return system_file_queries().attribute_tag(file, info);
  }};
  const bool started = launch_verified_patch_with(tryingToSwap, path_, verified_);
  EXPECT_FALSE(holdProbe.deleted);
  EXPECT_EQ(holdProbe.deleteError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(holdProbe.renamed);
  EXPECT_EQ(holdProbe.renameError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(started);
  EXPECT_TRUE(test::wait_for_marker_run(path_, kProcessTimeoutMs)) << "the held file was started";
}

TEST_F(LaunchVerifiedPatch, RefusesAFileThatIsNotExactlyTheVerifiedBytes) {
  std::string changed = verified_;
  changed[changed.size() / 2] ^= 0x01;
  test::write_bytes(path_, changed);
  EXPECT_FALSE(launch_verified_patch(path_, verified_)) << "one byte changed after saving";

  test::write_bytes(path_, verified_ + "x");
  EXPECT_FALSE(launch_verified_patch(path_, verified_)) << "one byte longer";
  test::write_bytes(path_, verified_.substr(0, verified_.size() - 1));
  EXPECT_FALSE(launch_verified_patch(path_, verified_)) << "one byte shorter";
}

TEST_F(LaunchVerifiedPatch, RefusesALinkAFolderOrAMissingFile) {
  // Wine cannot make a file that is a reparse point: the query reports one.
  const FileQueries link{[](HANDLE, FILE_ATTRIBUTE_TAG_INFO* info) -> BOOL {
    info->FileAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
    info->ReparseTag = IO_REPARSE_TAG_SYMLINK;
    return TRUE;
  }};
  EXPECT_FALSE(launch_verified_patch_with(link, path_, verified_));
  EXPECT_FALSE(launch_verified_patch(folder_.path(), verified_)) << "a folder";
  EXPECT_FALSE(launch_verified_patch(folder_.file(L"missing.exe"), verified_));
}

TEST_F(LaunchVerifiedPatch, RefusesAFileAnotherProgramHoldsForWriting) {
  const auto writer = test::hold_open(path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(writer.valid());
  EXPECT_FALSE(launch_verified_patch(path_, verified_));
}

}  // namespace
}  // namespace orvel
