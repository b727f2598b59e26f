// The two release channels, their file URLs, and the repository names the release
// service accepts.
#include "updater/release_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/ascii_text.h"

namespace orvel {
namespace {

// Only the service host "releases.example" and the repository show up in the URLs below.
constexpr ReleaseSettings kRelease = {
    "0.1.6", "releases.example", {"objects.example", "assets.example"}, "orvel-wallpaper/orvel-wallpaper", ""};

TEST(ReleaseChannel, AnEmptyHostSelectsGitHub) {
  const ReleaseChannel c = release_channel("", kRelease);
  EXPECT_EQ(c.name, L"GitHub");
  EXPECT_EQ(c.allowedHost, "");
  EXPECT_EQ(manifest_url(c),
            L"https://releases.example/orvel-wallpaper/orvel-wallpaper/releases/latest/download/orvel-update-v1.txt");
  EXPECT_EQ(signature_url(c, "v0.1.7"),
            L"https://releases.example/orvel-wallpaper/orvel-wallpaper/releases/download/v0.1.7/orvel-update-v1.sig");
  EXPECT_EQ(installer_url(c, "v0.1.7"),
            L"https://releases.example/orvel-wallpaper/orvel-wallpaper/releases/download/v0.1.7/"
            L"orvel-windows-x64-patch.exe");
}

// On Cloudflare Pages the manifest lives under "/stable/" and each tag's files under
// "/releases/<tag>/", all on the given host.
TEST(ReleaseChannel, AHostSelectsCloudflarePagesOnThatHostAlone) {
  const ReleaseChannel c = release_channel("my-site.pages.dev", kRelease);
  EXPECT_EQ(c.name, L"Cloudflare Pages");
  EXPECT_EQ(c.allowedHost, "my-site.pages.dev");
  EXPECT_EQ(manifest_url(c), L"https://my-site.pages.dev/stable/orvel-update-v1.txt");
  EXPECT_EQ(signature_url(c, "v1.0.0"), L"https://my-site.pages.dev/releases/v1.0.0/orvel-update-v1.sig");
  EXPECT_EQ(installer_url(c, "v1.0.0"), L"https://my-site.pages.dev/releases/v1.0.0/orvel-windows-x64-patch.exe");
}

// The text is trimmed of blanks, tabs and line ends before it is checked. The owner may have up to
// 39 characters, with hyphens that are not leading, trailing or doubled, and no underscore. The
// name may have up to 100 characters, may contain '.' and '_', but cannot be "." or "..".
TEST(ReleaseRepository, OwnerAndNameByTheServicesRules) {
  const std::string owner39(39, 'a');
  const std::string name100(100, 'n');
  // Builds the expected latest-release page URL for an owner and name that pass the rules.
  const auto page = [](const std::string& ownerAndName) {
    return std::optional<std::wstring>(L"https://releases.example/" + widen_ascii(ownerAndName) + L"/releases/latest");
  };
  const std::optional<std::wstring> refused;
  const struct {
    std::string text;
    std::optional<std::wstring> url;
  } cases[] = {
      {"orvel-wallpaper/orvel-wallpaper", page("orvel-wallpaper/orvel-wallpaper")},
      {" \tOwner9/My_Repo.v2\r\n", page("Owner9/My_Repo.v2")},
      {"a/.x", page("a/.x")},
      {owner39 + "/r", page(owner39 + "/r")},
      {"o/" + name100, page("o/" + name100)},
      {std::string(40, 'a') + "/r", refused},
      {"o/" + std::string(101, 'n'), refused},
      {"", refused},
      {" \r\n", refused},
      {"owner", refused},
      {"/name", refused},
      {"owner/", refused},
      {"-owner/name", refused},
      {"owner-/name", refused},
      {"ow--ner/name", refused},
      {"ow_ner/name", refused},
      {"owner/na/me", refused},
      {"owner/.", refused},
      {"owner/..", refused},
      {"owner/na me", refused},
      {"owner/name?x", refused},
      {std::string(200, ' ') + "o/n" + std::string(54, ' '), refused},  // 257 bytes before trimming
  };
  for (const auto& c : cases) EXPECT_EQ(release_repository_url(c.text, "releases.example"), c.url) << c.text;
  // The repository built into the shipped settings must pass the same rules.
  EXPECT_TRUE(release_repository_url(kShippedReleaseSettings.defaultReleaseRepository)) << "the built-in repository";
}

}  // namespace
}  // namespace orvel
