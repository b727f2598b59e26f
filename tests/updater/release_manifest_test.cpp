// The update manifest's one exact form and the release version rules.
#include "updater/release_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

// The id line must match exactly; the same text with x86 in place of x64 is refused.
const std::string kId = "com.orvelwallpaper.windows/stable/x64/v1";
const std::string kDigest = "00112233445566778899aabbccddeeff0123456789abcdeffedcba9876543210";

// Produces the four lines in order: id, version, size and digest, each ended by a single LF.
std::string manifest(const std::string& version, const std::string& size, const std::string& digest = kDigest) {
  return kId + "\n" + version + "\n" + size + "\n" + digest + "\n";
}

// Digest hex pairs fill the bytes in order. "00" gives byte 0, "ff" gives byte 15, and the last
// pair "10" gives byte 31. 1048576 is 1 MiB.
TEST(UpdateManifest, ReadsTheFourLines) {
  const auto m = parse_update_manifest(manifest("v0.1.7", "1048576"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->versionText, "v0.1.7");
  EXPECT_EQ(m->version, (ReleaseVersion{0, 1, 7}));
  EXPECT_EQ(m->patchSize, 1048576u);
  EXPECT_EQ(m->patchSha256[0], 0x00);
  EXPECT_EQ(m->patchSha256[1], 0x11);
  EXPECT_EQ(m->patchSha256[15], 0xff);
  EXPECT_EQ(m->patchSha256[31], 0x10);
}

TEST(UpdateManifest, AcceptsOnlyTheExactForm) {
  const std::string good = manifest("v0.1.7", "4096");
  std::string crlf;
  // Replaces each LF with CR LF, so this case differs from the good one only in its line ends.
  for (const char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string upperDigest = kDigest;
  // Character 20 of kDigest is 'a', so this digest differs from the good one only in letter case.
  upperDigest[20] = 'A';
  const struct {
    const char* what;
    std::string bytes;
    // The size line is decimal from 1 to 33554432 (32 MiB) in at most eight digits. Leading zeros
    // are allowed within those eight digits, but there may be no sign or blank. The digest must be
    // exactly 64 lower-case hex digits.
    bool valid;
  } cases[] = {
      {"the exact form", good, true},
      {"empty", "", false},
      {"CR LF line ends", crlf, false},
      {"no final LF", good.substr(0, good.size() - 1), false},
      {"a fifth line", good + "extra\n", false},
      {"a trailing blank line", good + "\n", false},
      {"only the id line", kId + "\n", false},
      {"another id", "com.orvelwallpaper.windows/stable/x86/v1\n" + good.substr(kId.size() + 1), false},
      {"no v before the version", manifest("0.1.7", "4096"), false},
      {"a capital V", manifest("V0.1.7", "4096"), false},
      {"an invalid version", manifest("v0.1", "4096"), false},
      {"size 0", manifest("v0.1.7", "0"), false},
      {"size 00000000", manifest("v0.1.7", "00000000"), false},
      {"size 00000001", manifest("v0.1.7", "00000001"), true},
      {"size 33554432", manifest("v0.1.7", "33554432"), true},
      {"size 33554433", manifest("v0.1.7", "33554433"), false},
      {"a small size in nine digits", manifest("v0.1.7", "000000001"), false},
      {"an empty size line", manifest("v0.1.7", ""), false},
      {"a size with a sign", manifest("v0.1.7", "+4096"), false},
      {"a size with a blank", manifest("v0.1.7", "4096 "), false},
      {"digest in upper case", manifest("v0.1.7", "4096", upperDigest), false},
      {"digest one digit short", manifest("v0.1.7", "4096", kDigest.substr(1)), false},
      {"digest one digit long", manifest("v0.1.7", "4096", kDigest + "0"), false},
      {"digest with a non-hex letter", manifest("v0.1.7", "4096", "g" + kDigest.substr(1)), false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_update_manifest(c.bytes).has_value(), c.valid) << c.what;
}

// A version is exactly three dot-separated parts, each 0 to 65535 with no leading zero, sign,
// blank or 'v'. "65535" passes and "65536" fails.
TEST(ReleaseVersion, PartsAreShortDecimalNumbersWithoutLeadingZeros) {
  const struct {
    const char* text;
    std::optional<ReleaseVersion> version;
  } cases[] = {
      {"0.1.6", ReleaseVersion{0, 1, 6}},
      {"65535.0.0", ReleaseVersion{65535, 0, 0}},
      {"10.20.30", ReleaseVersion{10, 20, 30}},
      {"01.1.6", std::nullopt},
      {"1.1", std::nullopt},
      {"1.1.6.0", std::nullopt},
      {"1..6", std::nullopt},
      {"1.1.65536", std::nullopt},
      {"1.1.6 ", std::nullopt},
      {" 1.1.6", std::nullopt},
      {"1.1.", std::nullopt},
      {"", std::nullopt},
      {"1.1.000006", std::nullopt},
      {"1.-1.6", std::nullopt},
      {"1.+1.6", std::nullopt},
      {"v1.1.6", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_release_version(c.text), c.version) << c.text;
}

// Parts compare as numbers, major first, so 0.1.9 sorts before 0.1.10 even though the text
// compares the other way.
TEST(ReleaseVersion, OrderIsNumericByMajorMinorPatch) {
  EXPECT_LT(*parse_release_version("0.1.9"), *parse_release_version("0.1.10"));
  EXPECT_LT(*parse_release_version("0.9.99"), *parse_release_version("1.0.0"));
  EXPECT_LT(*parse_release_version("1.2.3"), *parse_release_version("1.3.0"));
  EXPECT_EQ(*parse_release_version("0.1.6"), (ReleaseVersion{0, 1, 6}));
}

// take_line returns the bytes before the first LF and removes them and the LF from the view. With
// no LF it returns "" and leaves the view unchanged. An empty line, as in "\nrest", also returns
// "" but does consume its LF.
TEST(TakeLine, StopsAtTheNextLineFeedOrLeavesTheViewAlone) {
  std::string_view bytes = "one\ntwo";
  EXPECT_EQ(take_line(bytes), "one");
  EXPECT_EQ(bytes, "two");
  EXPECT_EQ(take_line(bytes), "");
  EXPECT_EQ(bytes, "two") << "no LF: nothing taken";
  bytes = "\nrest";
  EXPECT_EQ(take_line(bytes), "");
  EXPECT_EQ(bytes, "rest");
}

}  // namespace
}  // namespace orvel
