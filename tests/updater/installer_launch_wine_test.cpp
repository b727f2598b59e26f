// Starting the saved installer: only a plain file holding exactly the verified bytes is
// started, as "<path>" /S. The installer here is the marker program, which records how
// it was started.
#include "updater/installer_launch.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/test_processes.h"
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

  std::optional<std::string> recorded_start() const { return test::read_bytes(path_ + L".runs.txt"); }
  bool started_within(DWORD ms) const {
    return test::wait_until([&] { return recorded_start().has_value(); }, ms);
  }

  test::ScratchFolder folder_{L"patch"};
  const std::wstring path_ = folder_.file(L"update-ready.exe");
  std::string verified_;
};

TEST_F(LaunchVerifiedPatch, StartsTheVerifiedFileSilentlyWithoutWaiting) {
  ASSERT_TRUE(launch_verified_patch(path_, verified_));
  ASSERT_TRUE(started_within(kProcessTimeoutMs));
  const std::string line = *recorded_start();
  EXPECT_EQ(line.substr(0, line.find('\t')), "/S") << "the path in quotes, then the silent switch";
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
