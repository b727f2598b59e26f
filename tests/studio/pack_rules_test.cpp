/*
 * Tests parse_pack and serialize_pack_text: the 16384-byte limit, the strict set of keys a pack
 * may hold, and an exact round trip of the visual fields.
 */
#include "studio/pack_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// A valid pack padded with comment lines to exactly size bytes.
std::string pack_of_size(std::size_t size) {
  // The header is 31 bytes, so size must be at least 31, or the subtraction below wraps around;
  // 10-byte comment lines come first, then newlines fill the rest.
  std::string text = "[Orvel]\r\nStyle=2\r\nBarCount=40\r\n";
  while (text.size() + 10 <= size) text += "#padding\r\n";
  text += std::string(size - text.size(), '\n');
  return text;
}

TEST(PackText, LoadsUpTo16384BytesAndNoMore) {
  const auto largest = parse_pack(pack_of_size(16384));
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->look.Style, 2u);
  EXPECT_EQ(largest->bars.BarCount, 40u);
  // One byte over the limit is rejected, and so is empty text.
  EXPECT_FALSE(parse_pack(pack_of_size(16385)).has_value());
  EXPECT_FALSE(parse_pack("").has_value());
}

TEST(PackText, IsParsedStrictly) {
  struct Case {
    const char* what;
    std::string text;
    bool loads;
  };
  // System keys such as Enabled are read and dropped, but the legacy Desktop key, unknown keys,
  // values out of range, a missing Style or a missing header reject the whole pack.
  const std::vector<Case> cases = {
      {"written by the studio", serialize_pack_text(VisualPart{}), true},
      {"system and music keys are read and dropped", "[Orvel]\r\nStyle=1\r\nEnabled=0\r\nShowCover=1\r\n", true},
      {"the legacy Desktop key", "[Orvel]\r\nStyle=1\r\nDesktop=1\r\n", false},
      {"no Style", "[Orvel]\r\nBarCount=40\r\n", false},
      {"a value out of range", "[Orvel]\r\nStyle=6\r\n", false},
      {"an unknown key", "[Orvel]\r\nStyle=1\r\nScript=1\r\n", false},
      {"no header", "Style=1\r\n", false},
      {"a style-drafts file", "OrvelStyleDrafts=1\n0\n[Orvel]\r\nStyle=0\r\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_pack(c.text).has_value(), c.loads) << c.what;
}

TEST(PackText, RoundTripsEveryVisualField) {
  VisualPart visual;
  visual.look.Style = 3;
  visual.look.GradientTo = 0x00FF8000;
  visual.bars.ReverseOrder = 1;
  visual.response.TrebleGain = 180;
  visual.layers.layer[3].Color = 0x102030;
  visual.styleParams.ArtisticDrift = 10;
  // The fields set here span each group of the visual part, and parsing the written text must give
  // back an equal value.
  EXPECT_EQ(parse_pack(serialize_pack_text(visual)), visual);
}

}  // namespace
}  // namespace orvel
