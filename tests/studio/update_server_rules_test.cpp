/*
 * Checks the rules for the studio's update-server field: how typed text becomes a stored host or
 * is refused, when saving must write the host file, and that the shown texts name an example host
 * that is itself accepted. Hosts are built from the build's static-hosting suffix, so the cases
 * hold whatever that suffix is.
 */
#include "studio/update_server_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "orvel/build_config.h"
#include "settings/update_host.h"

namespace orvel {
namespace {

const std::string kSuffix(build::staticHostingSuffix);
// The widening copies each byte into one wchar_t, which matches the narrow text for an ASCII
// suffix.
const std::wstring kWideSuffix(kSuffix.begin(), kSuffix.end());

std::string host(std::string_view label) { return std::string(label) + kSuffix; }
std::wstring field(std::wstring_view text) { return std::wstring(text) + kWideSuffix; }

TEST(UpdateServerField, IsNormalisedOrRefused) {
  struct Case {
    const char* what;
    std::wstring text;
    std::optional<std::string> host;
  };
  // An empty or blank field gives the empty string, the GitHub channel, while nullopt means the
  // text is refused; a capital dotted I (U+0130) is refused even though lower-casing could turn it
  // into ASCII.
  const std::vector<Case> cases = {
      {"plain host", field(L"mirror"), host("mirror")},
      {"scheme, capitals and a trailing slash", L"https://MIRROR" + kWideSuffix + L"/", host("mirror")},
      {"blank: the GitHub channel", L"  ", ""},
      {"empty: the GitHub channel", L"", ""},
      {"a letter beyond ASCII", field(L"mirr\x00F6r"), std::nullopt},
      {"a letter beyond ASCII that would fold to ASCII", field(L"m\x0130rror"), std::nullopt},
      {"another domain", L"mirror.example.com", std::nullopt},
      {"a path", field(L"mirror") + L"/releases", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(update_host_from_field(c.text), c.host) << c.what;
}

TEST(UpdateServerField, WritesOnlyWhatDiffersFromTheStoredHost) {
  const std::optional<std::string> defaultHost = normalize_update_host(build::defaultUpdateHost);
  ASSERT_TRUE(defaultHost.has_value());
  const std::wstring typedDefault(build::defaultUpdateHost.begin(), build::defaultUpdateHost.end());
  struct Case {
    const char* what;
    std::wstring typed;
    std::optional<std::string> stored;  // as read_update_host gives it; nothing: unreadable
    bool writes;
  };
  const std::vector<Case> cases = {
      {"the default host while no file stands for it", typedDefault, defaultHost, false},
      {"the stored host again, in another form", L"https://MIRROR" + kWideSuffix + L"/", host("mirror"), false},
      {"an empty field while the GitHub channel is stored", L"", "", false},
      {"an empty field while a host is stored", L"", defaultHost, true},
      {"a new host", field(L"mirror"), defaultHost, true},
      {"an unreadable file is replaced", field(L"mirror"), std::nullopt, true},
  };
  for (const Case& c : cases) {
    const auto normalized = update_host_from_field(c.typed);
    // Each typed case must normalise first, since update_host_needs_write takes a host, not raw
    // field text.
    ASSERT_TRUE(normalized.has_value()) << c.what;
    EXPECT_EQ(update_host_needs_write(*normalized, c.stored), c.writes) << c.what;
  }
}

TEST(UpdateServerField, TextsShowTheExampleHost) {
  EXPECT_EQ(example_update_host(), L"project" + kWideSuffix);
  EXPECT_EQ(update_server_cue_banner(), L"Optional, project" + kWideSuffix);
  EXPECT_EQ(update_server_message(), L"Enter the public Cloudflare Pages URL, such as project" + kWideSuffix + L".");
  EXPECT_TRUE(update_host_from_field(example_update_host()).has_value()) << "the example is a valid host";
}

}  // namespace
}  // namespace orvel
