/*
 * Tests the key table, parse_settings_ini, apply_setting and serialize_settings_ini as pure string
 * functions. The table is checked against kDocumentedKeys for order, group, range and default, and
 * each setter for touching only its own field. The parser is driven by per-key boundary texts and
 * a table of texts it must accept or refuse. The serializer is checked against the documented
 * default lines for each pair of its two flags and by round-tripping 500 random valid records.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "settings/settings_keys.h"
#include "tests/settings/documented_keys.h"

namespace orvel {
namespace {

using test::kDocumentedKeys;

// Maps each group to the lower-case name kDocumentedKeys uses; "?" is reached only for a value
// outside the enumerators.
std::string group_name(KeyGroup g) {
  switch (g) {
    case KeyGroup::Core: return "core";
    case KeyGroup::Style: return "style";
    case KeyGroup::System: return "system";
  }
  return "?";
}

// Looks a key up by name so table cases can name it as text; an unknown name gives nothing, and
// the comparison then fails.
std::optional<std::uint32_t> get_value(const WallpaperSettings& s, std::string_view key) {
  const auto index = find_setting_key(key);
  if (!index) return std::nullopt;
  return settings_keys()[*index].get(s);
}

// Splits only on CR LF. A final piece without CR LF is kept with a "<no CR LF>" tag so it can
// never equal an expected line, and a text ending in CR LF yields no empty last line.
std::vector<std::string> split_crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

TEST(SettingsKeyTable, MatchesTheDocumentedKeysOrderGroupsRangesAndDefaults) {
  const auto keys = settings_keys();
  ASSERT_EQ(keys.size(), kDocumentedKeys.size());
  const WallpaperSettings defaults;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(std::string(kDocumentedKeys[i].key));
    EXPECT_EQ(keys[i].name, kDocumentedKeys[i].key);
    EXPECT_EQ(group_name(keys[i].group), kDocumentedKeys[i].group);
    EXPECT_EQ(keys[i].min, kDocumentedKeys[i].min);
    EXPECT_EQ(keys[i].max, kDocumentedKeys[i].max);
    EXPECT_EQ(keys[i].get(defaults), kDocumentedKeys[i].defaultValue);
    // find_setting_key returns the first match, so getting back i for every entry also shows that
    // no name repeats an earlier one.
    EXPECT_EQ(find_setting_key(keys[i].name), i);
  }
}

TEST(SettingsKeyTable, EverySetterWritesItsOwnFieldOnly) {
  // A setter that writes a neighbouring field would show up as a second changed key.
  for (const SettingKey& k : settings_keys()) {
    WallpaperSettings s;
    // The same min-or-max choice as the record test, so the setter always writes a value that
    // differs from the default.
    const std::uint32_t v = k.get(s) == k.max ? k.min : k.max;
    k.set(s, v);
    const WallpaperSettings defaults;
    for (const SettingKey& other : settings_keys()) {
      if (other.name == k.name) {
        EXPECT_EQ(other.get(s), v) << k.name;
      } else {
        EXPECT_EQ(other.get(s), other.get(defaults)) << k.name << " also changed " << other.name;
      }
    }
  }
}

// Other keys a boundary value needs so the cross-field rules still hold.
std::string companions_for(std::string_view key, std::uint32_t value) {
  // For example, BarTop=82 needs BarBottom of at least 84, so BarBottom=100 is added. SolidColor=1
  // needs Custom=1 to satisfy the cross-field rules.
  if (key == "BarLeft" && value >= 96) return "BarRight=100\n";
  if (key == "BarTop" && value >= 82) return "BarBottom=100\n";
  if (key == "BarRight" && value <= 4) return "BarLeft=0\n";
  if (key == "BarBottom" && value <= 22) return "BarTop=0\n";
  if (key == "SolidColor" && value == 1) return "Custom=1\n";
  return {};
}

// Style is added because the parser requires it. Companions are added only for non-negative
// values, since they are chosen from an unsigned value; the -1 below a minimum of 0 gets none and
// must fail on its own.
std::string text_with(std::string_view key, std::int64_t value) {
  std::string text = "[Orvel]\n";
  if (key != "Style") text += "Style=0\n";
  text += std::string(key) + "=" + std::to_string(value) + "\n";
  if (value >= 0) text += companions_for(key, static_cast<std::uint32_t>(value));
  return text;
}

TEST(SettingsParser, EveryKeyAcceptsItsBoundsAndRefusesOneBeyond) {
  for (const SettingKey& k : settings_keys()) {
    SCOPED_TRACE(std::string(k.name));
    for (const std::uint32_t v : {k.min, k.max}) {
      const auto parsed = parse_settings_ini(text_with(k.name, v), false);
      ASSERT_TRUE(parsed.has_value()) << v;
      EXPECT_EQ(k.get(*parsed), v);
    }
    // Working in int64_t keeps min - 1 at -1 for a minimum of 0, and max + 1 past 32 bits, instead
    // of wrapping around to a valid-looking number.
    EXPECT_FALSE(parse_settings_ini(text_with(k.name, static_cast<std::int64_t>(k.min) - 1), false));
    EXPECT_FALSE(parse_settings_ini(text_with(k.name, static_cast<std::int64_t>(k.max) + 1), false));
  }
}

struct ParserCase {
  const char* what;
  std::string text;
  bool legacy;
  bool valid;
  const char* key = nullptr;  // when valid: this key ...
  std::uint32_t value = 0;    // ... holds this value
};

// "[Orvel]\nStyle=1\n" is 16 bytes, so LF padding reaches any size of 16 or more exactly.
std::string sized_text(std::size_t bytes) {
  std::string text = "[Orvel]\nStyle=1\n";
  while (text.size() < bytes) text += "\n";
  return text;
}

const std::vector<ParserCase>& parser_cases() {
  // Each valid case names one key whose parsed value shows the line was really read. In the
  // semicolon case BarCount stays at its default of 32, showing the commented line was skipped.
  // The signature cases show that its three bytes count toward the 16384-byte limit.
  static const std::vector<ParserCase> cases = {
      {"minimal text", "[Orvel]\nStyle=2", false, true, "Style", 2},
      {"Style is required", "[Orvel]\nBarCount=10\n", false, false},
      {"header only", "[Orvel]\n", false, false},
      {"empty text", "", false, false},
      {"header without LF", "[Orvel]", false, false},
      {"text starting with LF", "\n[Orvel]\nStyle=1\n", false, false},
      {"header with blanks, TAB and CR", " \t[Orvel] \r\nStyle=3\r\n", false, true, "Style", 3},
      {"blank header line", "  \r\nStyle=1\n", false, false},
      {"header case matters", "[orvel]\nStyle=1\n", false, false},
      {"other header", "[Orvel2]\nStyle=1\n", false, false},
      {"signature only", "\xEF\xBB\xBF", false, false},
      {"signature then valid text", "\xEF\xBB\xBF[Orvel]\r\nStyle=4\r\n", false, true, "Style", 4},
      {"NUL byte", std::string("[Orvel]\nStyle=1\n#\0\n", 19), false, false},
      {"CR LF line ends", "[Orvel]\r\nStyle=1\r\nBarCount=7\r\n", false, true, "BarCount", 7},
      {"lone CR is no line end", "[Orvel]\nStyle=1\rBarCount=7\n", false, false},
      {"last line without LF", "[Orvel]\nStyle=1\nBarCount=9", false, true, "BarCount", 9},
      {"blanks around key and value", "[Orvel]\n  Style \t=\t 5 \n", false, true, "Style", 5},
      {"vertical tab is not a blank", "[Orvel]\nStyle=1\v\n", false, false},
      {"empty lines skipped", "[Orvel]\n\n \t\r\nStyle=1\n\n", false, true, "Style", 1},
      {"hash comment with =", "[Orvel]\n# Style=9\nStyle=1\n", false, true, "Style", 1},
      {"semicolon comment", "[Orvel]\n ; BarCount=1000\nStyle=1\n", false, true, "BarCount", 32},
      {"trailing comment after value", "[Orvel]\nStyle=1 ;c\n", false, false},
      {"line without =", "[Orvel]\nStyle=1\nBarCount\n", false, false},
      {"empty value", "[Orvel]\nStyle=\n", false, false},
      {"empty key", "[Orvel]\nStyle=1\n=3\n", false, false},
      {"leading zeros", "[Orvel]\nStyle=03\n", false, true, "Style", 3},
      {"minus zero", "[Orvel]\nStyle=-0\n", false, true, "Style", 0},
      {"plus sign", "[Orvel]\nStyle=+1\n", false, false},
      {"negative value", "[Orvel]\nStyle=1\nBarGlow=-1\n", false, false},
      {"hexadecimal", "[Orvel]\nStyle=0x1\n", false, false},
      {"blank inside value", "[Orvel]\nStyle=1 1\n", false, false},
      {"overflowing value", "[Orvel]\nStyle=1\nBackground=2147483648\n", false, false},
      {"value past 32 bits unsigned", "[Orvel]\nStyle=1\nBackground=4294967296\n", false, false},
      {"second = belongs to the value", "[Orvel]\nStyle=1=1\n", false, false},
      {"key case matters", "[Orvel]\nstyle=1\n", false, false},
      {"unknown key", "[Orvel]\nStyle=1\nBarColour=1\n", false, false},
      {"duplicate key, same value", "[Orvel]\nStyle=1\nStyle=1\n", false, false},
      {"duplicate key after others", "[Orvel]\nStyle=1\nBarCount=8\nBarCount=9\n", false, false},
      {"legacy Desktop in settings.ini", "[Orvel]\nDesktop=1\nStyle=1\n", true, true, "Style", 1},
      {"legacy Desktop 0 in settings.ini", "[Orvel]\nDesktop=0\nStyle=1\n", true, true, "Style", 1},
      {"legacy Desktop in a pack", "[Orvel]\nDesktop=1\nStyle=1\n", false, false},
      {"legacy Desktop 2", "[Orvel]\nDesktop=2\nStyle=1\n", true, false},
      {"legacy Desktop twice", "[Orvel]\nDesktop=1\nDesktop=1\nStyle=1\n", true, false},
      {"legacy key case matters", "[Orvel]\ndesktop=1\nStyle=1\n", true, false},
      {"gradient start equals end", "[Orvel]\nStyle=1\nGradientStart=60\nGradientEnd=60\n", false, false},
      {"gradient end above start", "[Orvel]\nStyle=1\nGradientStart=60\nGradientEnd=61\n", false, true, "GradientEnd", 61},
      {"bars one apart", "[Orvel]\nStyle=1\nBarLeft=50\nBarRight=51\n", false, false},
      {"bars two apart", "[Orvel]\nStyle=1\nBarLeft=50\nBarRight=52\n", false, true, "BarRight", 52},
      {"bars crossed", "[Orvel]\nStyle=1\nBarLeft=90\nBarRight=10\n", false, false},
      {"bar top below bottom", "[Orvel]\nStyle=1\nBarTop=90\nBarBottom=10\n", false, false},
      {"solid colour without custom", "[Orvel]\nStyle=1\nSolidColor=1\n", false, false},
      {"solid colour with dynamic", "[Orvel]\nStyle=1\nSolidColor=1\nCustom=1\nDynamic=1\n", false, false},
      {"solid colour with custom", "[Orvel]\nStyle=1\nSolidColor=1\nCustom=1\n", false, true, "SolidColor", 1},
      {"colour maximum", "[Orvel]\nStyle=1\nBackground=16777215\n", false, true, "Background", 16777215},
      {"colour beyond maximum", "[Orvel]\nStyle=1\nBackground=16777216\n", false, false},
      {"byte above 0x7F in a key", "[Orvel]\nStyle=1\nSt\xC3\xBFle=1\n", false, false},
      {"exactly 16384 bytes", sized_text(16384), false, true, "Style", 1},
      {"16385 bytes", sized_text(16385), false, false},
      {"16384 bytes plus signature", "\xEF\xBB\xBF" + sized_text(16381), false, true, "Style", 1},
      {"16385 bytes counting the signature", "\xEF\xBB\xBF" + sized_text(16382), false, false},
  };
  return cases;
}

TEST(SettingsParser, TableOfTexts) {
  for (const ParserCase& c : parser_cases()) {
    SCOPED_TRACE(c.what);
    const auto parsed = parse_settings_ini(c.text, c.legacy);
    ASSERT_EQ(parsed.has_value(), c.valid);
    // Valid cases with no key only check acceptance.
    if (c.valid && c.key) {
      EXPECT_EQ(get_value(*parsed, c.key), c.value);
    }
  }
}

TEST(SettingsParser, UnmentionedKeysKeepTheirDefaults) {
  // Layer3Color lands in layer[2]: keys number layers from 1, the array from 0.
  const auto parsed = parse_settings_ini("[Orvel]\nStyle=2\nLayer3Color=255\n", false);
  ASSERT_TRUE(parsed);
  WallpaperSettings expected;
  expected.look.Style = 2;
  expected.layers.layer[2].Color = 255;
  EXPECT_TRUE(visual_settings_equal(*parsed, expected));
  EXPECT_TRUE(widget_settings_equal(*parsed, expected));
  EXPECT_TRUE(system_settings_equal(*parsed, expected));
}

// Passed -1, apply_setting refuses the value and leaves the field at 0 instead of storing it as
// 4294967295.
TEST(SettingsParser, ApplySettingTakesValuesAsUnsigned) {
  WallpaperSettings s;
  bool accepted = false;
  apply_setting(s, "Background", -1, accepted);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(s.look.Background, 0u);
  apply_setting(s, "AuroraWidth", 250, accepted);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(s.styleParams.Aurora.Width, 250u);
  // accepted is reset first, so the refusal shows whether or not apply_setting clears the flag
  // itself.
  accepted = false;
  apply_setting(s, "NeonWidth", 24, accepted);
  EXPECT_FALSE(accepted);
}

// The expected output is built from the documented table, skipping system or style keys when their
// flag is off; core keys are always kept.
std::string documented_default_text(bool system, bool style) {
  std::string text;
  for (const auto& k : kDocumentedKeys) {
    if ((k.group == "system" && !system) || (k.group == "style" && !style)) continue;
    text += std::string(k.key) + "=" + std::to_string(k.defaultValue) + "\r\n";
  }
  return text;
}

TEST(SettingsSerializer, DefaultRecordWritesTheDocumentedLines) {
  struct FlagCase {
    bool system, style;
    std::size_t lines;
    const char* first;
  };
  // 104 keys in all; leaving out style drops 22 (82), leaving out system drops 20 (84), and
  // leaving out both gives 62. TrebleGain is last in every case, so it is neither a system nor a
  // style key.
  for (const FlagCase c : {FlagCase{true, true, 104, "MusicAccess=1"}, FlagCase{true, false, 82, "MusicAccess=1"},
                           FlagCase{false, true, 84, "Layer1Shape=0"}, FlagCase{false, false, 62, "Layer1Shape=0"}}) {
    SCOPED_TRACE(testing::Message() << "system " << c.system << " style " << c.style);
    std::string out;
    serialize_settings_ini(WallpaperSettings{}, out, c.system, c.style);
    EXPECT_EQ(out, documented_default_text(c.system, c.style));
    const auto lines = split_crlf_lines(out);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front(), c.first);
    EXPECT_EQ(lines.back(), "TrebleGain=100");
  }
  std::string all;
  serialize_settings_ini(WallpaperSettings{}, all, true, true);
  const auto lines = split_crlf_lines(all);
  // Fixed positions pin the order within the full output: 15 lines come before Layer1Shape and 47
  // before Style.
  EXPECT_EQ(lines[15], "Layer1Shape=0");
  EXPECT_EQ(lines[47], "Style=0");
}

// Widget keys such as ShowCover and CoverShowTitle are in the System group, so they vanish with
// the system flag off as well.
TEST(SettingsSerializer, WithoutSystemKeysNoSystemOrWidgetKeyIsWritten) {
  std::string out;
  serialize_settings_ini(WallpaperSettings{}, out, false, true);
  for (const char* key : {"Enabled=", "MusicAccess=", "ShowCover=", "CoverShowTitle=", "CheckForUpdates="}) {
    EXPECT_EQ(out.find(key), std::string::npos) << key;
  }
}

TEST(SettingsSerializer, AppendsAndASecondCopyNoLongerParses) {
  std::string out = "[Orvel]\r\n";
  serialize_settings_ini(WallpaperSettings{}, out, false, false);
  const std::size_t once = out.size();
  EXPECT_TRUE(parse_settings_ini(out, false));
  serialize_settings_ini(WallpaperSettings{}, out, false, false);
  // The second call appends without a header, so the text grows by once minus the 9-byte
  // "[Orvel]\r\n". The repeated keys are duplicates, and the parser must refuse them.
  EXPECT_EQ(out.size(), 2 * once - 9);
  EXPECT_FALSE(parse_settings_ini(out, false));
}

// Each key is drawn uniformly within its range, then adjusted so that GradientEnd is above
// GradientStart, each bar pair is two apart, and SolidColor comes with Custom set and Dynamic
// cleared.
WallpaperSettings random_valid_record(std::mt19937& rng) {
  WallpaperSettings s;
  for (const SettingKey& k : settings_keys()) {
    k.set(s, std::uniform_int_distribution<std::uint32_t>(k.min, k.max)(rng));
  }
  if (s.look.GradientEnd <= s.look.GradientStart) s.look.GradientEnd = s.look.GradientStart + 1;
  if (s.bars.BarLeft + 2 > s.bars.BarRight) s.bars.BarRight = s.bars.BarLeft + 2;
  if (s.bars.BarTop + 2 > s.bars.BarBottom) s.bars.BarBottom = s.bars.BarTop + 2;
  if (s.look.SolidColor) {
    s.look.Custom = 1;
    s.look.Dynamic = 0;
  }
  return s;
}

TEST(SettingsSerializer, RandomValidRecordsRoundTrip) {
  // A fixed seed gives the same 500 records on every run, so a failure can be reproduced.
  std::mt19937 rng(20261214);
  for (int i = 0; i < 500; ++i) {
    const WallpaperSettings s = random_valid_record(rng);
    ASSERT_TRUE(cross_field_rules_hold(s));
    std::string text = "[Orvel]\r\n";
    serialize_settings_ini(s, text, true, true);
    const auto parsed = parse_settings_ini(text, false);
    ASSERT_TRUE(parsed) << text;
    // Keys are compared one by one through their getters, so a failure names the key that did not
    // survive the round trip.
    for (const SettingKey& k : settings_keys()) ASSERT_EQ(k.get(*parsed), k.get(s)) << k.name;
  }
}

}  // namespace
}  // namespace orvel
