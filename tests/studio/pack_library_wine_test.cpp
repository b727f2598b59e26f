/*
 * Tests the pack library against real folders and files made under a scratch folder. Library
 * builds a program folder and a data folder, each with a Wallpapers folder inside.
 * build_pack_library scans both, and the tests check which entries it lists, in what order, and
 * what it does when the list is full. read_pack enforces the size limit, copy_pack_to_library
 * writes a pack's text without replacing an existing copy, and write_pack replaces its target.
 */
#include "studio/pack_library_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "studio/pack_library.h"
#include "studio/pack_rules.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using test::ScratchFolder;

// A minimal pack; the read tests check its Style of 3.
constexpr std::string_view kPack = "[Orvel]\r\nStyle=3\r\nBarCount=20\r\n";

// A program folder with its "Wallpapers" and a data folder with its own.
struct Library {
  // Creates each parent before its Wallpapers child; EXPECT is used because ASSERT cannot stop a
  // constructor.
  Library() : root(L"library") {
    EXPECT_TRUE(::CreateDirectoryW(programFolder().c_str(), nullptr));
    EXPECT_TRUE(::CreateDirectoryW(programPacks().c_str(), nullptr));
    EXPECT_TRUE(::CreateDirectoryW(dataFolder().c_str(), nullptr));
    EXPECT_TRUE(::CreateDirectoryW(dataPacks().c_str(), nullptr));
  }
  std::wstring programFolder() const { return root.file(L"Program"); }
  std::wstring exePath() const { return programFolder() + L"\\OrvelSettings.exe"; }
  std::wstring programPacks() const { return programFolder() + L"\\Wallpapers"; }
  std::wstring dataFolder() const { return root.file(L"Data"); }
  std::wstring dataPacks() const { return dataFolder() + L"\\Wallpapers"; }

  ScratchFolder root;
};

TEST(PackLibraryScan, ListsRegularLowerCasePacksOfBothFoldersSorted) {
  const Library lib;
  // Among these names only zeta and Alpha qualify; the folder named like a pack and the file
  // inside nested must be skipped as well.
  for (const wchar_t* name :
       {L"zeta.orvel", L"Alpha.orvel", L"UPPER.ORVEL", L".orvel", L"notes.txt", L"keep.orvel.bak"}) {
    test::write_bytes(lib.programPacks() + L"\\" + name, kPack);
  }
  ASSERT_TRUE(::CreateDirectoryW((lib.programPacks() + L"\\folder.orvel").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW((lib.programPacks() + L"\\nested").c_str(), nullptr));
  test::write_bytes(lib.programPacks() + L"\\nested\\deep.orvel", kPack);
  test::write_bytes(lib.dataPacks() + L"\\zeta.orvel", kPack);
  test::write_bytes(lib.dataPacks() + L"\\beta.orvel", kPack);

  // Full paths are sorted, so the Data folder's packs come before Program's; the two zeta packs
  // both stay, with the same list name.
  const std::vector<std::wstring> paths = build_pack_library(lib.exePath(), lib.dataFolder());
  EXPECT_EQ(paths,
            (std::vector<std::wstring>{lib.dataPacks() + L"\\beta.orvel", lib.dataPacks() + L"\\zeta.orvel",
                                       lib.programPacks() + L"\\Alpha.orvel", lib.programPacks() + L"\\zeta.orvel"}));
  std::vector<std::wstring> names;
  for (const std::wstring& p : paths) names.push_back(pack_list_name(p));
  EXPECT_EQ(names, (std::vector<std::wstring>{L"beta", L"zeta", L"Alpha", L"zeta"})) << "the same name twice";
}

TEST(PackLibraryScan, TheProgramsPacksFillTheListFirst) {
  const Library lib;
  // 300 program packs overflow the list; the program folder fills it first, so a.orvel in the data
  // folder is dropped even though its path sorts earlier.
  for (int i = 0; i < 300; ++i) test::write_bytes(lib.programPacks() + L"\\p" + std::to_wstring(i) + L".orvel", kPack);
  test::write_bytes(lib.dataPacks() + L"\\a.orvel", kPack);
  const std::vector<std::wstring> paths = build_pack_library(lib.exePath(), lib.dataFolder());
  EXPECT_EQ(paths.size(), kMaxLibraryPacks);
  EXPECT_TRUE(std::all_of(paths.begin(), paths.end(),
                          [&](const std::wstring& p) { return p.starts_with(lib.programPacks() + L"\\"); }));
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
}

TEST(PackLibraryScan, MissingFoldersAddNothing) {
  const ScratchFolder root(L"empty");
  // Neither folder exists, so the scan lists nothing.
  EXPECT_TRUE(build_pack_library(root.file(L"Program\\OrvelSettings.exe"), root.file(L"Data")).empty());
  const Library lib;
  test::write_bytes(lib.dataPacks() + L"\\only.orvel", kPack);
  // Without a data folder only the program folder is scanned, and that folder holds no packs.
  EXPECT_EQ(build_pack_library(lib.exePath(), L""), std::vector<std::wstring>{}) << "no data folder: program only";
  EXPECT_EQ(build_pack_library(L"", lib.dataFolder()), std::vector<std::wstring>{lib.dataPacks() + L"\\only.orvel"});
}

TEST(PackFiles, ReadUpTo16384Bytes) {
  const ScratchFolder folder(L"sizes");
  for (const std::size_t size : {std::size_t{16384}, std::size_t{16385}}) {
    std::string text(kPack);
    // Pads with newlines to exactly size bytes, so the two files sit on either side of the limit.
    text += std::string(size - text.size(), '\n');
    const std::wstring path = folder.file(L"pack" + std::to_wstring(size) + L".orvel");
    test::write_bytes(path, text);
    const auto visual = read_pack(path);
    EXPECT_EQ(visual.has_value(), size == 16384) << size;
    if (visual) {
      EXPECT_EQ(visual->look.Style, 3u);
    }
  }
  // A missing file and an empty file both give no value.
  EXPECT_FALSE(read_pack(folder.file(L"missing.orvel")).has_value());
  test::write_bytes(folder.file(L"empty.orvel"), "");
  EXPECT_FALSE(read_pack(folder.file(L"empty.orvel")).has_value());
}

TEST(PackFiles, ExportReplacesAndTheLibraryCopyNeverDoes) {
  const Library lib;
  const std::wstring chosen = lib.root.file(L"Chosen.ORVEL");
  // The extra comment and Enabled line still load, because read_pack reads system keys and drops
  // them.
  test::write_bytes(chosen, std::string(kPack) + "# a comment the copy leaves out\r\nEnabled=0\r\n");
  const auto visual = read_pack(chosen);
  ASSERT_TRUE(visual.has_value());

  // Removing the data Wallpapers folder makes the copy create it.
  ASSERT_TRUE(::RemoveDirectoryW(lib.dataPacks().c_str()));
  ASSERT_TRUE(copy_pack_to_library(lib.dataFolder(), chosen, *visual)) << "creates the folder";
  const std::wstring copy = lib.dataPacks() + L"\\Chosen.ORVEL";
  EXPECT_EQ(test::read_bytes(copy), serialize_pack_text(*visual)) << "the pack text, not a byte copy";

  VisualPart other = *visual;
  other.bars.BarCount = 64;
  // An existing copy is never replaced, even by a different design, and an empty data folder fails
  // the copy.
  EXPECT_FALSE(copy_pack_to_library(lib.dataFolder(), chosen, other)) << "an existing copy stays";
  EXPECT_EQ(test::read_bytes(copy), serialize_pack_text(*visual));
  EXPECT_FALSE(copy_pack_to_library(L"", chosen, other));

  const std::wstring exported = lib.root.file(L"Orvel Design.orvel");
  // With true, write_pack replaces an existing file, so reading it back gives the second design.
  ASSERT_TRUE(write_pack(exported, *visual, true));
  ASSERT_TRUE(write_pack(exported, other, true));
  EXPECT_EQ(read_pack(exported), other);
  EXPECT_TRUE(build_pack_library(lib.exePath(), lib.dataFolder()).empty())
      << "the copy keeps its capital extension, which the scan does not list";
}

}  // namespace
}  // namespace orvel
