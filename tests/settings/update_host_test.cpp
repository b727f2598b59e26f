#include "settings/update_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "orvel/build_config.h"

namespace orvel {
namespace {

// Taken from the build configuration, so every row follows whatever suffix the build uses; the
// "suffix without its dot" row assumes the suffix starts with a dot.
const std::string kSuffix(build::staticHostingSuffix);

std::string host(std::string_view label) { return std::string(label) + kSuffix; }

std::string upper(std::string text) {
  // ASCII-only upper-casing: subtracting 32 maps 'a'..'z' to 'A'..'Z' and leaves every other byte
  // as it is, so the result does not depend on the locale.
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return text;
}

// One row: a label for the failure trace, the typed text and the expected result of normalising
// it.
struct HostCase {
  const char* what;
  std::string text;
  std::optional<std::string> stored;  // nothing: invalid
};

TEST(UpdateHost, NormalisesToOneLowerCaseLabelOnTheHostingSuffix) {
  // 63 characters is the longest label accepted; the table checks that 63 passes and that 64
  // fails.
  const std::string label63(63, 'a');
  const std::vector<HostCase> cases = {
      {"plain host", host("orvel"), host("orvel")},
      {"empty text", "", ""},
      {"blank text", " \t\r\n", ""},
      {"CR LF only", "\r\n", ""},
      {"blanks and trailing CR LF", "  " + host("orvel") + " \r\n", host("orvel")},
      {"upper-case label", "ORVEL-Mirror" + kSuffix, host("orvel-mirror")},
      {"upper-case suffix", "orvel" + upper(kSuffix), host("orvel")},
      {"scheme prefix", "https://" + host("orvel"), host("orvel")},
      {"scheme and trailing slash", "https://" + host("orvel") + "/\r\n", host("orvel")},
      {"trailing slash", host("orvel") + "/", host("orvel")},
      {"two trailing slashes", host("orvel") + "//", std::nullopt},
      {"scheme only", "https://", std::nullopt},
      {"scheme only with blanks", "  https://\r\n", std::nullopt},
      {"upper-case scheme", "HTTPS://" + host("orvel"), std::nullopt},
      {"plain http", "http://" + host("orvel"), std::nullopt},
      {"one-character label", host("a"), host("a")},
      {"digits and hyphen", host("r2-d2"), host("r2-d2")},
      {"63-character label", host(label63), host(label63)},
      {"64-character label", host(label63 + "a"), std::nullopt},
      {"empty label", kSuffix, std::nullopt},
      {"suffix without its dot", kSuffix.substr(1), std::nullopt},
      {"label begins with hyphen", host("-orvel"), std::nullopt},
      {"label ends with hyphen", host("orvel-"), std::nullopt},
      {"dot in the label", host("a.orvel"), std::nullopt},
      {"underscore", host("orvel_x"), std::nullopt},
      {"blank inside", host("orvel x"), std::nullopt},
      {"byte above 0x7F", host("orv\xC3\xA9l"), std::nullopt},
      {"port", host("orvel") + ":443", std::nullopt},
      {"path", host("orvel") + "/releases", std::nullopt},
      {"other domain", "orvel.example.com", std::nullopt},
      {"suffix inside a longer domain", host("orvel") + ".evil.com", std::nullopt},
      {"user info", "https://user@" + host("orvel"), std::nullopt},
  };
  // SCOPED_TRACE names the row in any failure inside the loop body, so one broken row is reported
  // and the remaining rows still run.
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(normalize_update_host(c.text), c.stored);
  }
}

// The default must be a fixed point of normalisation: fed in, it comes back identical and
// non-empty, so storing it and typing it in give the same value.
TEST(UpdateHost, BuiltInDefaultHostIsValidAndAlreadyInStoredForm) {
  const auto stored = normalize_update_host(build::defaultUpdateHost);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, build::defaultUpdateHost);
  EXPECT_FALSE(stored->empty());
}

}  // namespace
}  // namespace orvel
