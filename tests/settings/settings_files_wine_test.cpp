/*
 * Exercises the settings and update-host files on real scratch folders under Wine. load_settings
 * gives defaults only when settings.ini is absent and defaults are allowed. An unreadable,
 * malformed, oversized or locked file, a missing folder and an empty path give nothing.
 * save_settings writes the full key set and replaces the earlier file without leaving another
 * behind, while the update-host pair trims, normalises, checks and stores a single host line.
 */
#include "settings/settings_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "orvel/build_config.h"
#include "tests/settings/record_helpers.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using test::same_record;
using test::ScratchFolder;
using test::utf16le;

// The record that kRetroText describes: defaults with Style 4 and StartWithWindows 1.
WallpaperSettings retro_record() {
  WallpaperSettings s;
  s.look.Style = 4;
  s.system.StartWithWindows = 1;
  return s;
}

constexpr std::string_view kRetroText = "[Orvel]\r\nStyle=4\r\nStartWithWindows=1\r\n";

struct LoadCase {
  const char* what;
  std::optional<std::string> file;  // nothing: no settings.ini
  bool allowDefaults;
  std::optional<WallpaperSettings> expected;
};

TEST(LoadSettings, ReadsTheFileOrDefaultsOnlyWhenItIsMissing) {
  // The broken files are loaded with defaults allowed, to show that defaults are never a fallback
  // for a bad file. The oversized case is kRetroText plus 16384 LF bytes, past the limit.
  const std::vector<LoadCase> cases = {
      {"missing file, defaults allowed", std::nullopt, true, WallpaperSettings{}},
      {"missing file, defaults not allowed", std::nullopt, false, std::nullopt},
      {"ASCII text", std::string(kRetroText), false, retro_record()},
      {"UTF-16LE with CR LF", utf16le(kRetroText), false, retro_record()},
      {"UTF-16LE with an odd byte count", utf16le(kRetroText) + "\n", true, std::nullopt},
      {"header without LF", "[Orvel]", true, std::nullopt},
      {"empty file", "", true, std::nullopt},
      {"invalid text", "[Orvel]\r\nStyle=9\r\n", true, std::nullopt},
      {"over 16384 bytes", std::string(kRetroText) + std::string(16384, '\n'), true, std::nullopt},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scratch folder per case, so a settings.ini from an earlier case never lingers.
    const ScratchFolder folder(L"load");
    if (c.file) test::write_bytes(folder.file(L"settings.ini"), *c.file);
    const auto loaded = load_settings(folder.path(), c.allowDefaults);
    ASSERT_EQ(loaded.has_value(), c.expected.has_value());
    if (loaded) {
      EXPECT_TRUE(same_record(*loaded, *c.expected));
    }
  }
}

TEST(LoadSettings, GivesNothingForALockedFileOrNoDataFolder) {
  const ScratchFolder folder(L"locked");
  const std::wstring path = folder.file(L"settings.ini");
  test::write_bytes(path, std::string(kRetroText));
  {
    // While a second handle holds the file open for writing, load_settings gives nothing even with
    // defaults allowed. The braces close that handle before the next check.
    const auto writer = test::hold_open(path, GENERIC_WRITE, 0);
    ASSERT_TRUE(writer.valid());
    EXPECT_FALSE(load_settings(folder.path(), true).has_value());
  }
  EXPECT_TRUE(load_settings(folder.path(), false).has_value()) << "readable again once released";

  EXPECT_FALSE(load_settings(L"", true).has_value());
  // A path to a folder that does not exist gives nothing, not defaults.
  EXPECT_FALSE(load_settings(folder.file(L"missing"), true).has_value()) << "a missing data folder is no first run";
}

TEST(SaveSettings, WritesHeaderAndAllKeysThatLoadBackEqual) {
  const ScratchFolder folder(L"save");
  ASSERT_TRUE(save_settings(folder.path(), WallpaperSettings{}));
  const auto bytes = test::read_bytes(folder.file(L"settings.ini"));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->starts_with("[Orvel]\r\nMusicAccess=1\r\n"));
  // 105 LF bytes: the header plus 104 keys, the same count the encoder test expects.
  EXPECT_EQ(std::count(bytes->begin(), bytes->end(), '\n'), 105);
  const auto defaults = load_settings(folder.path(), false);
  ASSERT_TRUE(defaults.has_value());
  EXPECT_TRUE(same_record(*defaults, WallpaperSettings{}));

  ASSERT_TRUE(save_settings(folder.path(), retro_record())) << "replaces the earlier file";
  const auto retro = load_settings(folder.path(), false);
  ASSERT_TRUE(retro.has_value());
  EXPECT_TRUE(same_record(*retro, retro_record()));
  // Only settings.ini remains after the replacement, so the save leaves no temporary file in the
  // folder.
  EXPECT_EQ(folder.names().size(), 1u);

  EXPECT_FALSE(save_settings(L"", WallpaperSettings{}));
}

struct HostFileCase {
  const char* what;
  std::optional<std::string> file;  // nothing: no update-host.txt
  std::optional<std::string> host;  // nothing: unreadable or invalid
};

TEST(UpdateHostFile, ReadsTheStoredHostTheDefaultOrNothing) {
  // The built-in default host is expected only when update-host.txt is absent.
  const std::string fallback(build::defaultUpdateHost);
  const std::string mirror = "mirror" + std::string(build::staticHostingSuffix);
  const std::vector<HostFileCase> cases = {
      {"no file", std::nullopt, fallback},
      {"empty file", "", std::nullopt},
      {"CR LF only", "\r\n", ""},
      {"host and CR LF", mirror + "\r\n", mirror},
      {"host in upper case with scheme", "HTTPS://" + mirror, std::nullopt},
      {"scheme and upper case", "https://MIRROR" + std::string(build::staticHostingSuffix) + "/\r\n", mirror},
      {"other domain", "mirror.example.com\r\n", std::nullopt},
      {"128 bytes", mirror + std::string(128 - mirror.size(), ' '), mirror},
      {"129 bytes", mirror + std::string(129 - mirror.size(), ' '), std::nullopt},
  };
  for (const HostFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder folder(L"host");
    if (c.file) test::write_bytes(folder.file(L"update-host.txt"), *c.file);
    EXPECT_EQ(read_update_host(folder.path()), c.host);
  }
  // An empty folder path gives nothing rather than the default host.
  EXPECT_EQ(read_update_host(L""), std::nullopt);
}

TEST(UpdateHostFile, WritesTheNormalisedHostWithCrLfAndRefusesInvalidHosts) {
  const ScratchFolder folder(L"hostwrite");
  const std::wstring path = folder.file(L"update-host.txt");
  const std::string mirror = "mirror" + std::string(build::staticHostingSuffix);

  // Leading blanks, the scheme, a capital letter, the trailing slash and a bare LF are all
  // normalised, and the stored line ends in CR LF.
  ASSERT_TRUE(write_update_host(folder.path(), "  https://Mirror" + std::string(build::staticHostingSuffix) + "/\n"));
  EXPECT_EQ(test::read_bytes(path), mirror + "\r\n");
  EXPECT_EQ(read_update_host(folder.path()), mirror);

  EXPECT_FALSE(write_update_host(folder.path(), "mirror.example.com"));
  EXPECT_EQ(test::read_bytes(path), mirror + "\r\n") << "an invalid host leaves the file as it was";

  // A host of blanks only is accepted and stored as an empty line.
  ASSERT_TRUE(write_update_host(folder.path(), " "));
  EXPECT_EQ(test::read_bytes(path), "\r\n");
  EXPECT_EQ(read_update_host(folder.path()), "") << "an empty line selects the GitHub channel";

  EXPECT_FALSE(write_update_host(L"", mirror));
}

}  // namespace
}  // namespace orvel
