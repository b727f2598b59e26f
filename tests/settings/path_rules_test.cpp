/*
 * Checks pure path helpers against fixed inputs. is_valid_absolute_path is run over a table of
 * drive parts, component shapes, reserved characters and device names. containing_folder is
 * checked for where it splits a path, and startup_command for its quoting and its length limit.
 */
#include "settings/path_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// Keeps printable ASCII and writes ? for everything else, including NUL, TAB and non-ASCII
// letters, so each failing case prints legibly.
std::string narrow(std::wstring_view w) {
  std::string s;
  for (const wchar_t c : w) s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return s;
}

struct PathCase {
  std::wstring path;
  bool valid;
};

TEST(PathRules, AcceptsOnlyAbsoluteDriveLetterPathsOfPlainComponents) {
  // The table shows a narrow set of device stems. Only COM and LPT followed by a single digit 1 to
  // 9 or a superscript one to three are refused; 0, 10 and superscript four pass. DEL (0x7F)
  // passes while controls below 0x20 are refused.
  const std::vector<PathCase> cases = {
      // The root and the drive part.
      {L"C:\\", false},
      {L"C:\\a", true},
      {L"z:\\a", true},
      {L"1:\\a", false},
      {L"\u00C4:\\a", false},
      {L"C:/a", false},
      {L"C:a\\b", false},
      {L"\\\\server\\share\\a", false},
      {L"\\\\?\\C:\\a", false},
      {L"\\\\.\\C:\\a", false},
      {L"a\\b", false},
      {L"", false},
      // Component shapes.
      {L"C:\\a\\\\b", false},
      {L"C:\\a\\", false},
      {L"C:\\a.\\b", false},
      {L"C:\\a \\b", false},
      {L"C:\\a\\b.txt", true},
      {L"C:\\a\\..\\b", false},
      {L"C:\\a\\.\\b", false},
      {L"C:\\.config\\b", true},
      {L"C:\\ a\\b", true},
      {L"C:\\M\u00FCsic\\\u6D4B\u8BD5.ini", true},
      // Reserved characters and control characters.
      {L"C:\\a:b", false},
      {L"C:\\a/b", false},
      {L"C:\\a?", false},
      {L"C:\\a*", false},
      {L"C:\\a<b", false},
      {L"C:\\a>b", false},
      {L"C:\\a|b", false},
      {L"C:\\a\"b", false},
      {L"C:\\a\tb", false},
      {std::wstring(L"C:\\a\0b", 6), false},
      {L"C:\\a\x1F", false},
      {L"C:\\a\x7F", true},
      // Device names, by their stem before the first dot, any case.
      {L"C:\\x\\nul.txt", false},
      {L"C:\\x\\Com1", false},
      {L"C:\\x\\lpt\u00B2", false},
      {L"C:\\x\\COM\u00B9.log", false},
      {L"C:\\x\\LPT\u00B3", false},
      {L"C:\\x\\CONOUT$", false},
      {L"C:\\x\\CONIN$.log", false},
      {L"C:\\x\\con.txt.bak", false},
      {L"C:\\x\\prn", false},
      {L"C:\\aux\\b", false},
      {L"C:\\x\\LPT9", false},
      {L"C:\\x\\com0", true},
      {L"C:\\x\\COM10", true},
      {L"C:\\x\\COM\u2074", true},
      {L"C:\\x\\console", true},
      {L"C:\\x\\nul-file", true},
      {L"C:\\x\\connect.ini", true},
      {L"C:\\x\\conin", true},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(is_valid_absolute_path(c.path), c.valid) << narrow(c.path);
  }
}

TEST(PathRules, ContainingFolderKeepsTheLastSeparator) {
  EXPECT_EQ(containing_folder(L"C:\\Program Files\\Orvel\\OrvelWallpaper.exe"), L"C:\\Program Files\\Orvel\\");
  // The split is at whichever separator comes last, slash or backslash, and that separator is
  // kept. A name with no separator, or an empty path, gives an empty folder.
  EXPECT_EQ(containing_folder(L"C:\\a/b.exe"), L"C:\\a/");
  EXPECT_EQ(containing_folder(L"b.exe"), L"");
  EXPECT_EQ(containing_folder(L""), L"");
}

TEST(StartupCommand, IsTheQuotedPathAndStartupBelow260Characters) {
  EXPECT_EQ(startup_command(L"C:\\Orvel\\OrvelWallpaper.exe"), L"\"C:\\Orvel\\OrvelWallpaper.exe\" --startup");

  // 247 path characters give a 259-character command; 248 would give 260.
  const std::wstring path247 = L"C:\\" + std::wstring(240, L'a') + L".exe";
  // The path is 3 + 240 + 4 = 247 characters. The command adds two quotes and the 10 characters of
  // " --startup", giving 247 + 12 = 259.
  ASSERT_EQ(path247.size(), 247u);
  const auto command = startup_command(path247);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->size(), 259u);
  // One more path character makes the command 260, and startup_command then gives nothing rather
  // than a command.
  EXPECT_FALSE(startup_command(path247 + L"b").has_value());
}

}  // namespace
}  // namespace orvel
