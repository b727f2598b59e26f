/*
 * Tests the drafts text format. A StyleDraftSet holds six slots of visual settings plus the
 * current style. serialize_style_drafts writes the marker line, one digit for the current style,
 * then six [Orvel] sections, each equal to serialize_pack_text of its slot. parse_style_drafts
 * accepts only that exact layout. The helpers split a serialized set at its section headers and
 * join it back, so cases can reorder, drop or edit single sections.
 */
#include "studio/style_drafts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_text.h"

namespace orvel {
namespace {

// A set whose slots differ from the defaults and from each other.
StyleDraftSet edited_set() {
  // Slot 0 stays default while slots 1 to 5 each change a different group (look, style parameters,
  // bars, layers, response), and the current style is 4.
  StyleDraftSet drafts;
  drafts.currentStyle = 4;
  drafts.slots[1].look.GradientFrom = 0x123456;
  drafts.slots[1].styleParams.Aurora.Count = 2;
  drafts.slots[2].bars.BarLeft = 10;
  drafts.slots[3].layers.layer[2].Shape = 3;
  drafts.slots[4].styleParams.RetroSunY = 60;
  drafts.slots[4].response.AttackMs = 300;
  drafts.slots[5].look.Background = 0xFFFFFF;
  return drafts;
}

std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  // Each search restarts one past the last match, so overlapping occurrences are counted too.
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The sections of a serialized set, split at their headers.
std::vector<std::string> sections_of(const std::string& text) {
  // Each section runs from one "[Orvel]" header to the next, or to the end of the text. The marker
  // and digit lines before the first header are left out, and the 7 skips past the header just
  // found.
  std::vector<std::string> sections;
  std::size_t at = text.find("[Orvel]");
  while (at != std::string::npos) {
    const std::size_t next = text.find("[Orvel]", at + 7);
    sections.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return sections;
}

std::string join(const std::string& head, const std::vector<std::string>& sections) {
  std::string text = head;
  for (const std::string& s : sections) text += s;
  return text;
}

TEST(StyleDraftSet, EverySlotKeepsItsOwnStyle) {
  const StyleDraftSet defaults;
  WallpaperSettings settings;
  settings.look.Style = 3;
  settings.bars.BarCount = 48;
  settings.system.Enabled = 0;
  // from_settings takes the current style from settings.look.Style and copies values such as
  // BarCount into every slot. Each slot still keeps its own index as its Style.
  const StyleDraftSet fromSettings = StyleDraftSet::from_settings(settings);
  EXPECT_EQ(defaults.currentStyle, 0);
  EXPECT_EQ(fromSettings.currentStyle, 3);
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(defaults.slots[i].look.Style, i);
    EXPECT_EQ(fromSettings.slots[i].look.Style, i);
    EXPECT_EQ(fromSettings.slots[i].bars.BarCount, 48u);
  }
}

TEST(StyleDrafts, SerializeThenParseGivesTheSameSet) {
  for (const StyleDraftSet& drafts : {StyleDraftSet{}, edited_set()}) {
    const std::string text = serialize_style_drafts(drafts);
    const auto parsed = parse_style_drafts(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, drafts);
  }
}

TEST(StyleDrafts, FileLayoutIsMarkerDigitAndSixPackSections) {
  const std::string text = serialize_style_drafts(edited_set());
  // These 21 bytes are the 19-byte marker line and the digit with its LF. These two lines end in a
  // bare LF, while the section lines end in CR LF.
  EXPECT_EQ(text.substr(0, 21), "OrvelStyleDrafts=1\n4\n");
  const auto sections = sections_of(text);
  ASSERT_EQ(sections.size(), 6u);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(sections[i], serialize_pack_text(edited_set().slots[i])) << i;
  }
}

TEST(PackText, WritesTheStyleParametersOnlyWhenOneDiffersFromItsDefault) {
  StyleDraftSet drafts;
  const std::string defaults = serialize_style_drafts(drafts);
  EXPECT_EQ(count_of(defaults, "AuroraCount="), 0u);
  EXPECT_EQ(count_of(defaults, "CanvasLayerResponse="), 0u);

  // One non-default style parameter in slot 2 brings the whole block of style keys into that
  // section only. The other five sections carry none of them.
  drafts.slots[2].styleParams.RetroGridStrength = 150;
  const auto sections = sections_of(serialize_style_drafts(drafts));
  ASSERT_EQ(sections.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t expected = i == 2 ? 1 : 0;
    EXPECT_EQ(count_of(sections[i], "AuroraCount="), expected) << i;
    EXPECT_EQ(count_of(sections[i], "CanvasLayerResponse="), expected) << i;
    EXPECT_EQ(count_of(sections[i], "RetroGridStrength=150\r\n"), expected) << i;
  }
  // Header, 62 core keys, 22 style keys; every line ends with CR LF.
  EXPECT_EQ(count_of(sections[2], "\r\n"), 85u);
  // Equal counts of LF and CR LF show that no line ends in a bare LF.
  EXPECT_EQ(count_of(sections[2], "\n"), 85u);
  EXPECT_EQ(count_of(sections[0], "\r\n"), 63u);
}

TEST(PackText, CarriesNoSystemOrWidgetKey) {
  const std::string text = serialize_pack_text(edited_set().slots[4]);
  EXPECT_TRUE(text.starts_with("[Orvel]\r\n"));
  for (const char* key : {"Enabled=", "StartWithWindows=", "MusicAccess=", "CheckForUpdates=", "ShowCover=",
                          "CoverSuggestedPosition=", "Desktop="}) {
    EXPECT_EQ(count_of(text, key), 0u) << key;
  }
  // The pack text must also read as an ordinary settings text whose visual part is the slot
  // itself.
  const auto parsed = parse_settings_ini(text, false);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(visual_part(*parsed), edited_set().slots[4]);
}

struct RejectCase {
  const char* what;
  std::string text;
};

TEST(StyleDrafts, RejectsEveryOtherLayout) {
  const std::string valid = serialize_style_drafts(edited_set());
  const std::string head = valid.substr(0, 21);
  const std::string body = valid.substr(21);
  auto sections = sections_of(valid);
  auto swapped = sections;
  std::swap(swapped[1], swapped[2]);
  auto withDesktop = sections;
  withDesktop[3] += "Desktop=1\r\n";
  auto commentWithHeader = sections;
  commentWithHeader[3] += "# see [Orvel] below\r\n";
  auto junkAfterLast = sections;
  junkAfterLast[5] += "junk\r\n";

  // Each case changes one thing about a valid file. The digit line must be a single digit below 6
  // followed by a bare LF, and there must be exactly six sections, in slot order.
  const std::vector<RejectCase> cases = {
      {"empty", ""},
      {"only the marker line", "OrvelStyleDrafts=1\n"},
      {"marker line ending in CR LF", "OrvelStyleDrafts=1\r\n4\n" + body},
      {"other marker version", "OrvelStyleDrafts=2\n4\n" + body},
      {"current style ending in CR LF", "OrvelStyleDrafts=1\n4\r\n" + body},
      {"two digits", "OrvelStyleDrafts=1\n44\n" + body},
      {"style 6", "OrvelStyleDrafts=1\n6\n" + body},
      {"no current style", "OrvelStyleDrafts=1\n\n" + body},
      {"no sections", head},
      {"five sections", join(head, {sections.begin(), sections.end() - 1})},
      {"sections out of order", join(head, swapped)},
      {"a seventh section", valid + sections[5]},
      {"a header inside a comment splits the section", join(head, commentWithHeader)},
      {"text after the sixth section that the parser refuses", join(head, junkAfterLast)},
      {"the legacy Desktop key", join(head, withDesktop)},
      {"text before the first section", head + "\r\n" + body},
      {"over 98432 bytes", valid + std::string(98433 - valid.size(), '\n')},
  };
  for (const RejectCase& c : cases) {
    EXPECT_FALSE(parse_style_drafts(c.text).has_value()) << c.what;
  }
}

TEST(StyleDrafts, TextAfterTheSixthSectionBelongsToIt) {
  auto sections = sections_of(serialize_style_drafts(edited_set()));
  // A blank line and a comment after the sixth section's keys parse as part of that section,
  // unlike the junk line rejected above.
  sections[5] += "\r\n# a note\r\n";
  const auto parsed = parse_style_drafts(join("OrvelStyleDrafts=1\n4\n", sections));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, edited_set());
}

TEST(StyleDrafts, SixSectionsOfTheLargestSettingsTextStillParse) {
  // Each section may be as long as any settings text; the file limit leaves room for six.
  auto sections = sections_of(serialize_style_drafts(edited_set()));
  for (std::string& s : sections) {
    while (s.size() + 10 <= kMaxSettingsTextBytes) s += "#padding\r\n";
    s += std::string(kMaxSettingsTextBytes - s.size(), '\n');
  }
  const std::string text = join("OrvelStyleDrafts=1\n4\n", sections);
  // Six sections at the settings-text limit, plus the 21-byte head, must fit within
  // kMaxStyleDraftsFileBytes.
  ASSERT_LE(text.size(), kMaxStyleDraftsFileBytes);
  const auto parsed = parse_style_drafts(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, edited_set());
}

}  // namespace
}  // namespace orvel
