/*
 * Runs save_style_drafts and load_style_drafts against real files in scratch folders. It checks
 * that saving happens only when dirty and that a save loads back as the same set. An empty data
 * folder must fail, and a held-open file must keep its old bytes. Invalid or oversize files must
 * load as nothing.
 */
#include "studio/style_drafts_files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using test::ScratchFolder;

// Differs from the default set in the current style and in two slots, so a round trip that dropped
// either field group would fail the equality check.
StyleDraftSet edited_set() {
  StyleDraftSet drafts;
  drafts.currentStyle = 2;
  drafts.slots[2].styleParams.Neon.Width = 180;
  drafts.slots[4].bars.BarTop = 30;
  return drafts;
}

TEST(StyleDraftsFile, SavesWhenDirtyAndLoadsBackTheSameSet) {
  const ScratchFolder folder(L"drafts");
  // With the dirty flag false nothing is written, even though no file exists yet.
  EXPECT_EQ(save_style_drafts(folder.path(), edited_set(), false), StyleDraftsSave::NothingToSave);
  EXPECT_TRUE(folder.names().empty()) << "nothing written while not dirty";
  EXPECT_FALSE(load_style_drafts(folder.path()).has_value()) << "no file";

  ASSERT_EQ(save_style_drafts(folder.path(), edited_set(), true), StyleDraftsSave::Saved);
  EXPECT_EQ(test::read_bytes(folder.file(L"style-drafts.ini")), serialize_style_drafts(edited_set()));
  const auto loaded = load_style_drafts(folder.path());
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, edited_set());
}

TEST(StyleDraftsFile, AnEmptyDataFolderWritesNothingBesideTheWorkingDirectory) {
  const ScratchFolder folder(L"cwd");
  wchar_t previous[MAX_PATH + 1] = {};
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH + 1, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(folder.path().c_str()));
  // The working directory is the scratch folder here, so a save that fell back to a relative path
  // would leave a file in folder.names(). The names are read before the directory is restored.
  const StyleDraftsSave result = save_style_drafts(L"", edited_set(), true);
  const auto names = folder.names();
  ASSERT_TRUE(::SetCurrentDirectoryW(previous));
  EXPECT_EQ(result, StyleDraftsSave::Failed);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(load_style_drafts(L"").has_value());
}

TEST(StyleDraftsFile, AFailedWriteKeepsThePreviousFile) {
  const ScratchFolder folder(L"locked");
  ASSERT_EQ(save_style_drafts(folder.path(), StyleDraftSet{}, true), StyleDraftsSave::Saved);
  const std::wstring path = folder.file(L"style-drafts.ini");
  {
    // A reader holding the file open blocks the replacing rename.
    const auto reader = test::hold_open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(save_style_drafts(folder.path(), edited_set(), true), StyleDraftsSave::Failed);
  }
  EXPECT_EQ(test::read_bytes(path), serialize_style_drafts(StyleDraftSet{}));
  // The failed save must also remove its temporary file, leaving only the original.
  EXPECT_EQ(folder.names().size(), 1u) << "no temporary file left behind";
  EXPECT_EQ(save_style_drafts(folder.path(), edited_set(), true), StyleDraftsSave::Saved) << "the next trigger retries";
}

TEST(StyleDraftsFile, InvalidOrOversizeFilesAreIgnored) {
  const std::string valid = serialize_style_drafts(edited_set());
  // The three files are the marker line alone, two whole sets back to back, and a valid set padded
  // with newlines to one byte over kMaxStyleDraftsFileBytes.
  for (const std::string& bytes : {std::string("OrvelStyleDrafts=1\n"), valid + valid,
                                   valid + std::string(kMaxStyleDraftsFileBytes + 1 - valid.size(), '\n')}) {
    const ScratchFolder folder(L"invalid");
    test::write_bytes(folder.file(L"style-drafts.ini"), bytes);
    EXPECT_FALSE(load_style_drafts(folder.path()).has_value()) << bytes.size();
  }
}

}  // namespace
}  // namespace orvel
