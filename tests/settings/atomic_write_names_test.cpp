/*
 * Tests the naming rules for atomic-write temporaries. temporary_path_for appends a dot, a GUID
 * and ".tmp" to a target, and temporary_target strips that suffix off again. is_own_leftover
 * decides, for one part of the data folder, whether a name is a temporary of a file the programs
 * write there. The leftover test runs one table of labelled cases through is_own_leftover, so each
 * failure names its case and the name that broke it.
 */
#include "settings/atomic_write_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// A fixed upper-case GUID in braces, so every expected temporary name is known in advance; the
// near-miss cases below are small edits of this same text.
constexpr wchar_t kGuid[] = L"{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}";

// Builds the temporary name for target under kGuid, so "settings.ini" becomes "settings.ini."
// followed by kGuid and ".tmp".
std::wstring temporary_of(std::wstring_view target) { return temporary_path_for(target, kGuid); }

// Used only for failure messages: each unit from 0x20 to 0x7E is kept and any other unit becomes
// '?', so gtest output stays printable whatever the name holds.
std::string narrow(std::wstring_view w) {
  std::string s;
  for (const wchar_t c : w) s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return s;
}

// The round trip must hold for names with several dots, such as "a.b.orvel": temporary_target
// removes only the appended dot-GUID-tmp suffix, not everything after the first dot.
TEST(AtomicWriteNames, TheTemporaryIsTheTargetADotTheGuidAndTmp) {
  EXPECT_EQ(temporary_of(L"C:\\x\\settings.ini"), L"C:\\x\\settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}.tmp");
  EXPECT_EQ(temporary_target(temporary_of(L"settings.ini")), L"settings.ini");
  EXPECT_EQ(temporary_target(temporary_of(L"a.b.orvel")), L"a.b.orvel");
}

// One row of the leftover table: a label for the failure message, the folder part the name sits
// in, the file name, and whether cleanup should remove it.
struct LeftoverCase {
  const char* what;
  DataFolderPart folder;
  std::wstring name;
  bool removed;
};

// A name is a leftover only when its folder and its target match together, so a pack's temporary
// is removed in the library but kept in the root, and a root file's temporary is kept in the
// library. Record numbers must be plain decimal within 64 bits: "previous-18446744073709551615"
// passes, while "...616", "042" and "+42" do not.
TEST(AtomicWriteNames, OnlyTemporariesOfFilesTheProgramsWriteThereAreLeftovers) {
  constexpr auto root = DataFolderPart::Root;
  constexpr auto library = DataFolderPart::PackLibrary;
  const std::vector<LeftoverCase> cases = {
      // Each file the programs write in the data folder.
      {"settings.ini", root, temporary_of(L"settings.ini"), true},
      {"style-drafts.ini", root, temporary_of(L"style-drafts.ini"), true},
      {"update-host.txt", root, temporary_of(L"update-host.txt"), true},
      {"the browser-host manifest", root, temporary_of(L"OrvelBrowserHost.json"), true},
      {"the saved installer", root, temporary_of(L"update-ready.exe"), true},
      {"still frame a", root, temporary_of(L"wallpaper-a.bmp"), true},
      {"still frame b", root, temporary_of(L"wallpaper-b.bmp"), true},
      {"a previous-background record", root, temporary_of(L"previous-650880130429808042.txt"), true},
      {"the record of hash 0", root, temporary_of(L"previous-0.txt"), true},
      {"the record of the largest hash", root, temporary_of(L"previous-18446744073709551615.txt"), true},
      {"a record's colour picture", root, temporary_of(L"previous-650880130429808042.txt.bmp"), true},
      // Imported packs in the library, named as the import takes them.
      {"an imported pack", library, temporary_of(L"Night Sky.orvel"), true},
      {"a pack with its extension in capitals", library, temporary_of(L"Night.ORVEL"), true},
      {"a pack with dots in its name", library, temporary_of(L"v1.2.orvel"), true},
      // Files the programs never write: left alone, whatever their form.
      {"a user's notes.tmp", root, L"notes.tmp", false},
      {"a user's notes.txt", root, L"notes.txt", false},
      {"a temporary of a file the programs never write", root, temporary_of(L"notes.txt"), false},
      {"settings.ini itself", root, L"settings.ini", false},
      {"settings.ini.tmp without a GUID", root, L"settings.ini.tmp", false},
      {"only a GUID and .tmp", root, std::wstring(kGuid) + L".tmp", false},
      {"a target in other letters", root, temporary_of(L"Settings.ini"), false},
      {"a pack's temporary in the data folder itself", root, temporary_of(L"Night.orvel"), false},
      {"a data-folder file's temporary in the library", library, temporary_of(L"settings.ini"), false},
      {"a pack in the library", library, L"Night.orvel", false},
      {"a library file without the pack extension", library, temporary_of(L"Night.txt"), false},
      {"a name that is only the pack extension", library, temporary_of(L".orvel"), false},
      // Near misses of the temporary's form.
      {"a lower-case GUID", root, L"settings.ini.{0f8e2a41-7c3b-4d5e-9a10-b2c3d4e5f607}.tmp", false},
      {"no dot before the GUID", root, L"settings.ini{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}.tmp", false},
      {"no braces", root, L"settings.ini.0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607.tmp", false},
      {"a GUID one digit short", root, L"settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F60}.tmp", false},
      {"a letter past F", root, L"settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F60G}.tmp", false},
      {"a hyphen out of place", root, L"settings.ini.{0F8E2A417-C3B-4D5E-9A10-B2C3D4E5F607}.tmp", false},
      {".TMP in capitals", root, L"settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}.TMP", false},
      {"another extension", root, L"settings.ini.{0F8E2A41-7C3B-4D5E-9A10-B2C3D4E5F607}.bak", false},
      {"something after .tmp", root, temporary_of(L"settings.ini") + L".bak", false},
      // Near misses of the previous-background names.
      {"a record without a number", root, temporary_of(L"previous-.txt"), false},
      {"a record number with a leading zero", root, temporary_of(L"previous-042.txt"), false},
      {"a record number past 64 bits", root, temporary_of(L"previous-18446744073709551616.txt"), false},
      {"a record number with a sign", root, temporary_of(L"previous-+42.txt"), false},
      {"a record of another extension", root, temporary_of(L"previous-42.ini"), false},
      {"a colour picture of a picture", root, temporary_of(L"previous-42.txt.bmp.bmp"), false},
      {"a record's temporary in the library", library, temporary_of(L"previous-42.txt"), false},
  };
  // Each row is checked on its own, so one failure does not hide the rest, and the label and
  // narrowed name show which row failed.
  for (const LeftoverCase& c : cases) {
    EXPECT_EQ(is_own_leftover(c.folder, c.name), c.removed) << c.what << ": " << narrow(c.name);
  }
}

}  // namespace
}  // namespace orvel
