// Strict Base64: one accepted text for each byte string.
#include "updater/base64.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(StrictBase64, DecodesCanonicalText) {
  const struct {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"},
      {"Zm9vYmFy", "foobar"},
      {"AAD/", std::string("\0\0\xff", 3)},
      {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_base64_strict(c.text), c.bytes) << c.text;
}

TEST(StrictBase64, RefusesEverythingElse) {
  const char* cases[] = {
      "",          // nothing to decode
      "Zg=",       // not whole groups
      "Zg",        // padding left out
      "Zh==",      // stray bits in the last group
      "Zm9=",      // stray bits with one padding character
      "Zg==Zg==",  // padding inside
      "Z===",      // three padding characters
      "====",      // padding only
      "Zm9v\n",    // a line break
      "Zm 9v",     // a blank
      "Zm9v-_==",  // the URL alphabet
      "Zm9\x80",   // a byte above ASCII
  };
  for (const char* text : cases) EXPECT_FALSE(decode_base64_strict(text)) << text;
}

}  // namespace
}  // namespace orvel
