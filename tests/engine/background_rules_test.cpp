// The still background's files and decisions: record names, the previous-background
// record and its damaged forms, the BMP files, the still frame's spectrum and what a
// pass does on each monitor.
#include "engine/background_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// The record bytes of a UTF-16 text given as ASCII, with chosen units spliced in.
std::string utf16le(std::u16string_view units) {
  // Each unit is written low byte first, with no byte-order mark added, so u'A' becomes the two
  // bytes 0x41, 0x00; the cases below splice a BOM or NUL in themselves.
  std::string bytes;
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

// Little-endian: the loop starts at the highest byte and shifts it up, so the bytes 4E 00 00 00
// read as 78; the caller must leave four bytes past offset.
std::uint32_t u32_at(const std::string& file, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[offset + i]);
  return v;
}

// Two bytes, low first, as the BMP header stores its 16-bit fields; offset + 1 must be in range.
std::uint16_t u16_at(const std::string& file, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(file[offset]) |
                                    (static_cast<unsigned char>(file[offset + 1]) << 8));
}

// The empty id gives 14695981039346656037, the 64-bit FNV offset basis, because no unit is folded
// in.
TEST(MonitorIdHash, FnvOverWholeUtf16Units) {
  EXPECT_EQ(monitor_id_hash(L"AB"), 650880130429808042ull) << "a byte-wise hash would give 12445161613445958710";
  EXPECT_EQ(monitor_id_hash(L""), 14695981039346656037ull);
  EXPECT_EQ(monitor_id_hash(L"\\\\?\\DISPLAY#GSM5B08#5&1a2b3c4d&0&UID4352#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}"),
            1640962866937732074ull);
  // A character beyond the basic plane counts as its two surrogate units.
  EXPECT_EQ(monitor_id_hash(L"\U0001F600"), 16565464328977483992ull);

  // The record's name is "previous-", the id's hash in decimal, then ".txt", so it follows the
  // hash values checked above.
  EXPECT_EQ(previous_record_name(L"AB"), L"previous-650880130429808042.txt");
  EXPECT_EQ(previous_record_name(L""), L"previous-14695981039346656037.txt");
}

TEST(PreviousRecord, WrittenAsUtf16LeLinesWithoutBomOrFinalLineFeed) {
  // Three lines joined by single line feeds: id, path, colour in decimal, with no BOM and nothing
  // after the colour.
  EXPECT_EQ(encode_previous_record(L"AB", {L"C:\\p.jpg", 0}), utf16le(u"AB\nC:\\p.jpg\n0"));
  // A solid blue background: no path, the COLORREF in decimal.
  EXPECT_EQ(encode_previous_record(L"AB", {L"", 16711680}), utf16le(u"AB\n\n16711680"));

  // Round trips cover accented letters, a surrogate pair in the path and the largest 32-bit
  // colour.
  const PreviousBackground photo{L"C:\\Users\\\u00e9l\u00e8ve\\Pictures\\\U0001F600 lake.jpg", 3355443};
  EXPECT_EQ(parse_previous_record(encode_previous_record(L"\\\\?\\DISPLAY#1", photo), L"\\\\?\\DISPLAY#1"), photo);
  const PreviousBackground colour{L"", 4294967295u};
  EXPECT_EQ(parse_previous_record(encode_previous_record(L"AB", colour), L"AB"), colour);
}

TEST(PreviousRecord, DamagedOrForeignRecordsAreRefused) {
  const std::string good = utf16le(u"AB\nC:\\p.jpg\n0");
  // The undamaged record must parse first, so each refusal below comes from its damage alone.
  ASSERT_TRUE(parse_previous_record(good, L"AB"));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no bytes", ""},
      {"odd byte count", good + "x"},
      {"a NUL unit in the path", utf16le(std::u16string(u"AB\nC:\\p") + u'\0' + u".jpg\n0")},
      {"a NUL unit at the end", good + std::string(2, '\0')},
      {"another monitor's record", utf16le(u"AC\nC:\\p.jpg\n0")},
      {"the id in other case", utf16le(u"ab\nC:\\p.jpg\n0")},
      {"an id that only begins like the monitor's", utf16le(u"ABC\nC:\\p.jpg\n0")},
      {"the id cut short", utf16le(u"A\nC:\\p.jpg\n0")},
      {"no line feed at all", utf16le(u"AB")},
      {"the colour line missing", utf16le(u"AB\nC:\\p.jpg")},
      {"an empty colour", utf16le(u"AB\nC:\\p.jpg\n")},
      {"a colour that is not a number", utf16le(u"AB\n\nblue")},
      {"a colour with a sign", utf16le(u"AB\n\n-1")},
      {"a colour beyond 32 bits", utf16le(u"AB\n\n4294967296")},
      {"a third line feed", utf16le(u"AB\n\n0\n")},
      {"carriage returns", utf16le(u"AB\r\nC:\\p.jpg\r\n0")},
      {"a byte-order mark", utf16le(u"\xFEFF"
                                    u"AB\nC:\\p.jpg\n0")},
      {"written byte by byte", std::string("AB\nC:\\p.jpg\n0")},
  };
  // A refused record gives an empty result, so the result tests false.
  for (const auto& c : cases) EXPECT_FALSE(parse_previous_record(c.bytes, L"AB")) << c.what;
}

TEST(Bmp32, HeaderOfATopDownImage) {
  // 78 bytes: a 54-byte header plus 3 × 2 pixels of 4 bytes; the 0x7F fill shows what the header
  // call leaves untouched.
  std::string file(bmp32_file_size(3, 2), '\x7F');
  ASSERT_EQ(file.size(), 78u);
  ASSERT_TRUE(fill_bmp32_header(file, 3, 2));
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(u32_at(file, 2), 78u) << "file size";
  EXPECT_EQ(u32_at(file, 6), 0u) << "reserved";
  EXPECT_EQ(u32_at(file, 10), 54u) << "pixels right after the header";
  EXPECT_EQ(u32_at(file, 14), 40u);
  EXPECT_EQ(u32_at(file, 18), 3u);
  EXPECT_EQ(static_cast<std::int32_t>(u32_at(file, 22)), -2) << "negative height: rows top to bottom";
  EXPECT_EQ(u16_at(file, 26), 1u);
  EXPECT_EQ(u16_at(file, 28), 32u);
  // The rest of the info header, from offset 30 up to the pixels at 54, is all zero.
  for (std::size_t offset = 30; offset < 54; offset += 4) EXPECT_EQ(u32_at(file, offset), 0u) << offset;
  EXPECT_EQ(file.substr(54), std::string(24, '\x7F')) << "the pixels are left alone";

  // A buffer one byte short is refused and left exactly as it was.
  std::string wrong(bmp32_file_size(3, 2) - 1, '\x7F');
  EXPECT_FALSE(fill_bmp32_header(wrong, 3, 2));
  EXPECT_EQ(wrong, std::string(77, '\x7F')) << "nothing written into a buffer of another size";
  // A zero width is refused even though the buffer has the size asked for.
  std::string empty(bmp32_file_size(0, 2), '\0');
  EXPECT_FALSE(fill_bmp32_header(empty, 0, 2));
}

TEST(Bmp32, SolidColourIsOneOpaquePixelInBlueGreenRedOrder) {
  // COLORREF 16711680 is 0x00FF0000, blue in its 0x00BBGGRR layout; one pixel makes 54 + 4 = 58
  // bytes, stored as blue, green, red, then 0xFF alpha.
  const std::string blue = solid_color_bmp(16711680);
  ASSERT_EQ(blue.size(), 58u);
  EXPECT_EQ(u32_at(blue, 2), 58u);
  EXPECT_EQ(u32_at(blue, 18), 1u);
  EXPECT_EQ(static_cast<std::int32_t>(u32_at(blue, 22)), -1);
  EXPECT_EQ(blue.substr(54), std::string("\xFF\x00\x00\xFF", 4));
  // Red 0x99, green 0x66, blue 0x33 come out reversed as 33 66 99 with an opaque alpha.
  EXPECT_EQ(solid_color_bmp(make_colorref(0x99, 0x66, 0x33)).substr(54), std::string("\x33\x66\x99\xFF", 4));
}

TEST(StillFrameLevels, OneFixedSpectrumThroughTheDesignsResponse) {
  // With default settings every band stays strictly between 0 and 1, so none is dark or fully lit.
  const BandLevels plain = still_frame_levels(ResponseSettings{});
  EXPECT_NEAR(plain[0], 0.7475f, 5e-4f);
  EXPECT_NEAR(plain[8], 0.3543f, 5e-4f);
  EXPECT_NEAR(plain[31], 0.2375f, 5e-4f);
  for (const float level : plain) {
    EXPECT_GT(level, 0.0f);
    EXPECT_LT(level, 1.0f);
  }

  ResponseSettings loud;
  // Sensitivity 200 doubles each level: band 8 goes from 0.3543 to about 0.709, while band 0 would
  // reach 1.495 and is held at 1.0.
  loud.Sensitivity = 200;
  const BandLevels doubled = still_frame_levels(loud);
  EXPECT_EQ(doubled[0], 1.0f) << "capped";
  EXPECT_NEAR(doubled[8], 2 * 0.3543f, 1e-3f);

  ResponseSettings gains;
  // BassGain 50 halves band 0 to about 0.374, TrebleGain 0 zeroes band 31, and band 8 keeps its
  // plain value.
  gains.BassGain = 50;
  gains.TrebleGain = 0;
  const BandLevels shaped = still_frame_levels(gains);
  EXPECT_NEAR(shaped[0], 0.7475f / 2, 5e-4f);
  EXPECT_NEAR(shaped[8], plain[8], 1e-6f) << "mid untouched";
  EXPECT_EQ(shaped[31], 0.0f);

  ResponseSettings gated;
  // A gate of 30 drops band 31, whose plain level is 0.2375, to zero, yet band 0 at 0.7475 stays
  // lit.
  gated.NoiseGate = 30;
  EXPECT_EQ(still_frame_levels(gated)[31], 0.0f) << "below the gate";
  EXPECT_GT(still_frame_levels(gated)[0], 0.0f);
}

TEST(PlanMonitor, SetsThePrimaryAndRestoresEveryOtherEngineFile) {
  using enum StillFile;
  using enum MonitorStep;
  // Each case is the pass kind, whether the monitor is primary and which still file it shows,
  // mapped to the expected step, file and whether to remember the background.
  const struct {
    bool enabled;
    bool primary;
    StillFile current;
    MonitorPlan plan;
  } cases[] = {
      // The primary monitor of a set pass alternates the files; only the user's own
      // background is remembered.
      {true, true, None, {SetStill, A, true}},
      {true, true, A, {SetStill, B, false}},
      {true, true, B, {SetStill, A, false}},
      // Other monitors, and every monitor of a restore pass: engine files go, the
      // user's backgrounds stay.
      {true, false, None, {Leave, None, false}},
      {true, false, A, {Restore, None, false}},
      {true, false, B, {Restore, None, false}},
      {false, true, None, {Leave, None, false}},
      {false, true, A, {Restore, None, false}},
      {false, true, B, {Restore, None, false}},
      {false, false, None, {Leave, None, false}},
      {false, false, A, {Restore, None, false}},
      {false, false, B, {Restore, None, false}},
  };
  for (const auto& c : cases) {
    // The twelve cases cover every combination of the two flags and the three file states.
    EXPECT_EQ(plan_monitor(c.enabled, c.primary, c.current), c.plan)
        << "enabled " << c.enabled << ", primary " << c.primary << ", file " << static_cast<int>(c.current);
  }

  // By the messages, the flags are whether the pass sets, whether the primary was set and whether
  // the other restores worked; only a set pass needs the primary set.
  EXPECT_TRUE(pass_succeeded(false, false, true)) << "a restore with nothing to restore";
  EXPECT_FALSE(pass_succeeded(true, false, true)) << "a set pass that did not set the primary";
  EXPECT_FALSE(pass_succeeded(true, true, false)) << "a set pass whose secondary restore failed";
}

}  // namespace
}  // namespace orvel
