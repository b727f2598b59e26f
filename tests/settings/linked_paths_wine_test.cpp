// Runs in a prefix prepared by linked_paths_prefix.sh: C:\orvel-paths\linked is a folder
// link to C:\orvel-paths\real, and N: is a network drive.
#include <gtest/gtest.h>

#include <string>

#include "settings/file_access.h"
#include "settings/leftover_cleanup.h"
#include "settings/settings_files.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

// kReal is the folder that kLinked points at, so the same file can be reached both directly and
// through the link; the tests use this to show that a refusal comes from the route taken and not
// from the file itself.
const std::wstring kReal = L"C:\\orvel-paths\\real";
const std::wstring kLinked = L"C:\\orvel-paths\\linked";
const std::wstring kNetwork = L"N:\\";

class LinkedPaths : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no expectation below is judged on a
  // prefix that lacks the folder link or does not report N: as DRIVE_REMOTE.
  void SetUp() override {
    const DWORD link = ::GetFileAttributesW(kLinked.c_str());
    ASSERT_TRUE(link != INVALID_FILE_ATTRIBUTES && (link & FILE_ATTRIBUTE_REPARSE_POINT))
        << "run this test through linked_paths_prefix.sh, which makes the folder link";
    ASSERT_EQ(::GetDriveTypeW(kNetwork.c_str()), static_cast<UINT>(DRIVE_REMOTE))
        << "run this test through linked_paths_prefix.sh, which declares the network drive";
  }
};

TEST_F(LinkedPaths, AreNotSafeWhereverTheLinkOrNetworkDriveSits) {
  EXPECT_TRUE(is_safe_path(kReal + L"\\settings.ini"));
  EXPECT_TRUE(is_safe_path(kReal + L"\\sub\\settings.ini"));
  EXPECT_TRUE(is_safe_path(kLinked)) << "the last component itself is not examined";
  // Once the link is a folder on the way to the last component, the path is refused, whether the
  // link is one level up or deeper.
  EXPECT_FALSE(is_safe_path(kLinked + L"\\settings.ini"));
  EXPECT_FALSE(is_safe_path(kLinked + L"\\sub\\settings.ini"));
  EXPECT_FALSE(is_safe_path(kNetwork + L"settings.ini"));
}

TEST_F(LinkedPaths, AreNeitherReadNorWritten) {
  // The files are made with the test's own helpers, so they exist before anything is refused. The
  // read through kReal then shows that read_small_file works on the unlinked route.
  test::write_bytes(kReal + L"\\data.ini", "abc");
  test::write_bytes(kNetwork + L"data.ini", "abc");
  ASSERT_EQ(read_small_file(kReal + L"\\data.ini", 16), "abc");

  for (const std::wstring& path : {kLinked + L"\\data.ini", kNetwork + L"data.ini"}) {
    SCOPED_TRACE(testing::PrintToString(path));
    DWORD error = 0;
    EXPECT_FALSE(read_small_file(path, 16, &error).has_value());
    // The refusal is reported through the out parameter as ERROR_INVALID_DATA, which callers can
    // tell apart from a missing or locked file.
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_FALSE(write_file_atomically(path, "new", true));
  }
  // Both originals still hold abc, so the refused writes neither replaced nor truncated the files
  // behind the link and the network drive.
  EXPECT_EQ(test::read_bytes(kReal + L"\\data.ini"), "abc");
  EXPECT_EQ(test::read_bytes(kNetwork + L"data.ini"), "abc");

  // The same holds for a new file written with the last argument false: nothing appears at the
  // real target.
  EXPECT_FALSE(write_file_atomically(kLinked + L"\\fresh.ini", "new", false));
  EXPECT_EQ(::GetFileAttributesW((kReal + L"\\fresh.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LinkedPaths, ADataFolderBehindALinkGivesNoSettingsNotDefaults) {
  // Refusing the linked folder gives no settings even when defaults are allowed, so a data folder
  // behind a link is never treated as a first run.
  EXPECT_FALSE(load_settings(kLinked, true).has_value());
  EXPECT_FALSE(save_settings(kLinked, WallpaperSettings{}));
  EXPECT_TRUE(load_settings(kReal, true).has_value()) << "the same folder reached directly is a first run";
}

TEST_F(LinkedPaths, LeftoversAreNotRemovedThroughALink) {
  const std::wstring leftover = kReal + L"\\settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}.tmp";
  test::write_bytes(leftover, "left over");
  // The leftover sits in the folder the link reaches, so it surviving shows the cleanup did not
  // work through the link.
  remove_leftover_temporaries(kLinked);
  EXPECT_EQ(test::read_bytes(leftover), "left over") << "a data folder behind a link";

  remove_leftover_temporaries(kReal);
  const DWORD attributes = ::GetFileAttributesW(leftover.c_str());
  // GetLastError is read right after GetFileAttributesW, before another call can change it.
  // Requiring ERROR_FILE_NOT_FOUND tells a removed file apart from one that merely could not be
  // examined.
  const DWORD error = ::GetLastError();
  EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES && error == ERROR_FILE_NOT_FOUND)
      << "the same folder reached directly";
}

}  // namespace
}  // namespace orvel
