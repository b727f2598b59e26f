/*
 * Tests the pure helpers behind the pack library: which folders are scanned, which file names
 * count as packs, how paths are ordered and how a list name is cut from a path.
 */
#include "studio/pack_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// The program's Wallpapers folder comes first; an empty data folder or an empty program path
// leaves its entry out.
TEST(PackLibrary, ScansBesideTheProgramThenTheDataFolder) {
  EXPECT_EQ(
      pack_library_folders(L"C:\\Orvel\\OrvelSettings.exe", L"C:\\Users\\u\\AppData\\Local\\OrvelWallpaperPublic"),
      (std::vector<std::wstring>{L"C:\\Orvel\\Wallpapers",
                                 L"C:\\Users\\u\\AppData\\Local\\OrvelWallpaperPublic\\Wallpapers"}));
  EXPECT_EQ(pack_library_folders(L"C:\\Orvel\\OrvelSettings.exe", L""),
            (std::vector<std::wstring>{L"C:\\Orvel\\Wallpapers"}));
  EXPECT_EQ(pack_library_folders(L"", L"D:\\Data"), (std::vector<std::wstring>{L"D:\\Data\\Wallpapers"}));
}

// Only a non-empty stem followed by the lower-case extension at the very end is listed.
TEST(PackLibrary, ListsOnlyTheExactLowerCaseExtension) {
  struct Case {
    const wchar_t* name;
    bool listed;
  };
  for (const Case& c :
       {Case{L"Night.orvel", true}, Case{L"a.b.orvel", true}, Case{L"Night.ORVEL", false}, Case{L"Night.Orvel", false},
        Case{L".orvel", false}, Case{L"Night.orvel.bak", false}, Case{L"Night", false}}) {
    EXPECT_EQ(is_library_pack_name(c.name), c.listed) << (c.listed ? "listed" : "not listed");
  }
}

// The order is by code units: 'N' (0x4E) comes before '_' (0x5F), which comes before 'n' (0x6E),
// and "Night.orvel" comes before "Night.orvel.orvel" because a prefix sorts first.
TEST(PackLibrary, SortsByCodeUnitsWithAPrefixFirst) {
  std::vector<std::wstring> paths = {L"C:\\b\\z.orvel",         L"C:\\a\\night.orvel",       L"C:\\a\\Night.orvel",
                                     L"C:\\a\\Nightfall.orvel", L"C:\\a\\Night.orvel.orvel", L"C:\\a\\_x.orvel"};
  sort_pack_library(paths);
  EXPECT_EQ(paths,
            (std::vector<std::wstring>{L"C:\\a\\Night.orvel", L"C:\\a\\Night.orvel.orvel", L"C:\\a\\Nightfall.orvel",
                                       L"C:\\a\\_x.orvel", L"C:\\a\\night.orvel", L"C:\\b\\z.orvel"}));
}

// The name is the file name without its last ".orvel", cut to 140 characters; a 140-character stem
// is kept whole.
TEST(PackLibrary, NamesAreTheStemCutTo140Characters) {
  EXPECT_EQ(pack_list_name(L"C:\\a\\Night Drive.orvel"), L"Night Drive");
  EXPECT_EQ(pack_list_name(L"C:\\a\\v1.2.orvel"), L"v1.2");
  const std::wstring stem(200, L'x');
  EXPECT_EQ(pack_list_name(L"C:\\a\\" + stem + L".orvel"), stem.substr(0, 140));
  const std::wstring exact(140, L'y');
  EXPECT_EQ(pack_list_name(L"C:\\a\\" + exact + L".orvel"), exact);
}

TEST(PackLibrary, ACutNeverSplitsASurrogatePair) {
  // Only UTF-16 strings have surrogate pairs; elsewhere a character is one code unit.
  if constexpr (sizeof(wchar_t) == 2) {
    // The pair would take code units 139 and 140, so a cut at 140 would leave a lone high
    // surrogate; the whole pair is dropped instead, leaving 139 characters.
    const std::wstring stem = std::wstring(139, L'x') + L"\xD83C\xDFB5" + L"tail";
    EXPECT_EQ(pack_list_name(L"C:\\a\\" + stem + L".orvel"), std::wstring(139, L'x'));
  } else {
    GTEST_SKIP() << "wchar_t is not UTF-16 here";
  }
}

}  // namespace
}  // namespace orvel
