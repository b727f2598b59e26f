/*
 * Table test for has_import_extension. A path is accepted when its last component ends in .orvel
 * in any letter case and has something before that dot. Both slash kinds count as separators.
 */
#include "settings/pack_names.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace orvel {
namespace {

TEST(PackExtension, TheImportIgnoresCaseAndNeedsARealExtension) {
  struct Case {
    const wchar_t* path;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {L"C:\\Packs\\Night.orvel", true},
      {L"C:\\Packs\\Night.ORVEL", true},
      {L"C:\\Packs\\Night.OrVeL", true},
      {L"C:\\Packs\\a.b.orvel", true},
      {L"C:/Packs/Night.orvel", true},
      {L"C:\\Packs\\..orvel", true},
      {L"C:\\Packs\\.orvel", false},
      {L"C:\\Packs.orvel\\Night", false},
      {L"C:\\Packs\\Night.orvel.txt", false},
      {L"C:\\Packs\\Night.orv", false},
      {L"C:\\Packs\\Night.orvels", false},
      {L"C:\\Packs\\Nightorvel", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    // The path is widened unit by unit into a narrow string for the failure message, which only
    // makes sense because every case is ASCII.
    EXPECT_EQ(has_import_extension(c.path), c.accepted) << std::string(c.path, c.path + wcslen(c.path));
  }
}

}  // namespace
}  // namespace orvel
