/*
 * Tests decode_settings_file and encode_settings_file. The decoder takes the same settings text as
 * plain ASCII, with a UTF-8 signature, or as UTF-16LE with its FF FE signature. It refuses
 * malformed encodings, NULs, wrong or lone headers, and texts past kMaxSettingsTextBytes. The
 * encoder's output is checked for its shape and decoded back to the record it came from.
 */
#include "settings/settings_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/settings/record_helpers.h"

namespace orvel {
namespace {

using test::same_record;
using test::utf16le;

// The header plus two keys; expected_record is the default record with just these two fields
// changed.
constexpr std::string_view kText = "[Orvel]\r\nStyle=3\r\nBarCount=48\r\n";

WallpaperSettings expected_record() {
  WallpaperSettings s;
  s.look.Style = 3;
  s.bars.BarCount = 48;
  return s;
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  bool loads;
};

TEST(SettingsFile, DecodesUtf8AndUtf16LeFormsOfTheSameText) {
  // Every case that loads must give the same record, so only the encoding varies. Characters
  // beyond Latin-1 are tolerated in a comment line but refused in a key, and a UTF-16LE text with
  // an odd trailing byte is refused rather than cut short.
  const std::vector<DecodeCase> cases = {
      {"ASCII with CR LF", std::string(kText), true},
      {"UTF-8 signature", "\xEF\xBB\xBF" + std::string(kText), true},
      {"UTF-16LE with signature and CR LF", utf16le(kText), true},
      {"UTF-16LE, signature then UTF-8 signature code units", utf16le("\xEF\xBB\xBF" + std::string(kText)), true},
      {"UTF-16LE Latin-1 comment", utf16le("[Orvel]\r\n#caf\xE9\r\nStyle=3\r\nBarCount=48\r\n"), true},
      {"UTF-16LE comment beyond Latin-1", utf16le("[Orvel]\r\n# ~ sign\r\nStyle=3\r\nBarCount=48\r\n", u'\u20AC'),
       true},
      {"legacy Desktop key", "[Orvel]\r\nDesktop=1\r\nStyle=3\r\nBarCount=48\r\n", true},
      {"header with blanks", " [Orvel]\t\r\nStyle=3\r\nBarCount=48", true},
      {"UTF-16LE odd byte count", utf16le(kText) + "\n", false},
      {"UTF-16LE key beyond Latin-1", utf16le("[Orvel]\r\nSt~le=3\r\n", u'\u0179'), false},
      {"UTF-16LE code unit 0", utf16le(std::string(kText) + std::string(1, '\0')), false},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0[", 4), false},
      {"UTF-16LE signature only", "\xFF\xFE", false},
      {"UTF-8 signature only", "\xEF\xBB\xBF", false},
      {"empty", "", false},
      {"header without LF", "[Orvel]", false},
      {"UTF-16LE header without LF", utf16le("[Orvel]"), false},
      {"header without keys", "[Orvel]\r\n", false},
      {"other header", "[Orvel] x\r\nStyle=3\r\n", false},
      {"NUL after the header", std::string("[Orvel]\r\nStyle=3\r\n\0", 19), false},
      {"single byte FF", "\xFF", false},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto record = decode_settings_file(c.bytes);
    // An ASSERT ends the whole test at the first case whose outcome differs, so later cases are
    // not reported after it.
    ASSERT_EQ(record.has_value(), c.loads);
    if (record) {
      EXPECT_TRUE(same_record(*record, expected_record()));
    }
  }
}

TEST(SettingsFile, WritesHeaderAndEveryKeyAsPlainAsciiAndReadsItBack) {
  const std::string text = encode_settings_file(WallpaperSettings{});
  EXPECT_TRUE(text.starts_with("[Orvel]\r\nMusicAccess=1\r\n"));
  EXPECT_TRUE(text.ends_with("TrebleGain=100\r\n"));
  // One header line plus 104 key lines, each ending in LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 104);
  // No NUL, no DEL and no byte above 0x7E; CR and LF still pass the check because they are above
  // 0.
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 0x7F; }));

  WallpaperSettings changed;
  changed.look.Style = 4;
  changed.look.Custom = 1;
  changed.look.SolidColor = 1;
  // The changed record touches the visual, system and widget blocks. It sets Custom alongside
  // SolidColor, as the cross-field rules require, so the round trip exercises every block
  // comparison with a valid record.
  changed.look.GradientFrom = 0x00C0B0A0;
  changed.layers.layer[3].Color = 16777215;
  changed.styleParams.Neon.Width = 250;
  changed.system.MusicAccess = 0;
  changed.widget.CoverShowTitle = 1;
  for (const WallpaperSettings& record : {WallpaperSettings{}, changed}) {
    const auto back = decode_settings_file(encode_settings_file(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(same_record(*back, record));
  }
}

TEST(SettingsFile, RefusesTextsOverTheSizeLimit) {
  std::string text(kText);
  // The text is padded with LF to exactly the limit and accepted; one more byte is refused.
  text.resize(kMaxSettingsTextBytes, '\n');
  EXPECT_TRUE(decode_settings_file(text).has_value());
  text.push_back('\n');
  EXPECT_FALSE(decode_settings_file(text).has_value());
}

}  // namespace
}  // namespace orvel
