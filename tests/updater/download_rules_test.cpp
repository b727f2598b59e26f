// The downloader's URL, allow-list and redirect rules, its retry rule and time budget,
// and the sentences its failures become.
#include "updater/download_rules.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Only the hosts and the repository matter here: with an empty allowed host, is_allowed_host
// accepts "releases.example" and the two download hosts "objects.example" and "assets.example", as
// the cases below show.
constexpr ReleaseSettings kRelease = {"0.1.6", "releases.example", {"objects.example", "assets.example"}, "o/n", ""};

TEST(DownloadUrl, OnlyHttpsWithAHostAndAPathInPlainAscii) {
  const struct {
    const wchar_t* url;
    // A null host marks a URL that must be refused; the path is then ignored.
    const wchar_t* host;  // null: refused
    const wchar_t* path;
  } cases[] = {
      {L"https://orvel.pages.dev/stable/orvel-update-v1.txt", L"orvel.pages.dev", L"/stable/orvel-update-v1.txt"},
      {L"https://h.example/a?x=1&y=%20", L"h.example", L"/a?x=1&y=%20"},
      {L"https://h.example:8443/a", L"h.example:8443", L"/a"},  // the port stays in the host
      {L"https:///a", L"", L"/a"},                              // an empty host fails the allow-list
      {L"http://h.example/a", nullptr, nullptr},
      {L"HTTPS://h.example/a", nullptr, nullptr},
      {L"https://", nullptr, nullptr},
      {L"https://h.example", nullptr, nullptr},
      {L"https://h.example/a b", nullptr, nullptr},
      {L"https://h.example/a#b", nullptr, nullptr},
      {L"https://h.example/a\tb", nullptr, nullptr},
      {L"https://h.example/a\r\nHost: x/", nullptr, nullptr},
      {L"https://h.example\\a/b", nullptr, nullptr},
      {L"https://h.example/\x00e9", nullptr, nullptr},
      {L"https://h.example/a\x7f", nullptr, nullptr},
      {L" https://h.example/a", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto target = split_download_url(c.url);
    if (!c.host) {
      EXPECT_FALSE(target) << c.url;
      continue;
    }
    ASSERT_TRUE(target) << c.url;
    EXPECT_EQ(target->host, c.host) << c.url;
    EXPECT_EQ(target->path, c.path) << c.url;
  }
}

// An empty allowed host selects the three hosts from kRelease; a non-empty one is then the only
// host accepted. The comparison is exact, so a different case, a port, a trailing dot or a
// sub-host each fail.
TEST(DownloadHosts, TheConfiguredHostAloneOrTheReleaseServiceHosts) {
  const struct {
    const wchar_t* host;
    const char* allowed;
    bool ok;
  } cases[] = {
      {L"releases.example", "", true},
      {L"objects.example", "", true},
      {L"assets.example", "", true},
      {L"Releases.example", "", false},  // exact and case-sensitive
      {L"evil.example", "", false},
      {L"releases.example:443", "", false},
      {L"releases.example.", "", false},
      {L"", "", false},
      {L"orvel.pages.dev", "orvel.pages.dev", true},
      {L"cdn.orvel.pages.dev", "orvel.pages.dev", false},  // not even a sub-host
      {L"releases.example", "orvel.pages.dev", false},     // the service hosts only on GitHub
      {L"orvel.pages.dev:443", "orvel.pages.dev", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_allowed_host(c.host, c.allowed, kRelease), c.ok) << c.host << " " << c.allowed;
}

TEST(DownloadRedirects, OneSlashStaysOnTheHostAnythingElseIsTakenAsWritten) {
  EXPECT_EQ(resolve_location(L"/next/file?x=1", L"orvel.pages.dev"), L"https://orvel.pages.dev/next/file?x=1");
  EXPECT_EQ(resolve_location(L"https://objects.example/f", L"releases.example"), L"https://objects.example/f");
  // Taken as written, so the URL rules refuse them.
  EXPECT_EQ(resolve_location(L"//evil.example/f", L"releases.example"), L"//evil.example/f");
  EXPECT_FALSE(split_download_url(resolve_location(L"//evil.example/f", L"releases.example")));
  EXPECT_FALSE(split_download_url(resolve_location(L"next/file", L"releases.example")));
  EXPECT_FALSE(split_download_url(resolve_location(L"", L"releases.example")));

  // Of the codes tried, 301, 302, 303, 307 and 308 count as redirects; 300, 304, 305 and 306 do
  // not.
  for (const std::uint32_t status : {301u, 302u, 303u, 307u, 308u}) EXPECT_TRUE(is_redirect_status(status)) << status;
  for (const std::uint32_t status : {200u, 300u, 304u, 305u, 306u, 404u})
    EXPECT_FALSE(is_redirect_status(status)) << status;
}

// A retry needs both a zero windowsError and a status of 502, 503 or 504. For example, {503,
// 12002} is not retried because a Windows error is present, and 500 is not retried either.
TEST(DownloadRetry, OnlyAGatewayStatusWithoutAWindowsError) {
  const struct {
    std::uint32_t status;
    std::uint32_t error;
    bool retry;
  } cases[] = {
      {502, 0, true},  {503, 0, true},    {504, 0, true},      {500, 0, false},
      {404, 0, false}, {0, 12002, false}, {503, 12002, false}, {302, 12005, false},
  };
  for (const auto& c : cases) {
    DownloadResult r;
    r.httpStatus = c.status;
    r.windowsError = c.error;
    EXPECT_EQ(deserves_retry(r), c.retry) << c.status << " " << c.error;
  }
}

// Times are milliseconds. From a start of 5000000, both the start itself and 89999 ms later are
// inside the budget, but 90000 ms later is not. The budget is therefore the half-open span [start,
// start + 90000).
TEST(DownloadBudget, NinetySecondsFromTheFirstRequest) {
  const std::uint64_t start = 5000000;
  EXPECT_TRUE(within_download_budget(start, start));
  EXPECT_TRUE(within_download_budget(start, start + 89999));
  EXPECT_FALSE(within_download_budget(start, start + 90000));
}

// A nonzero windowsError selects the "Orvel could not download ..." sentence, even with status 504
// or 200. Without one, 504 gives the "timed out ... Try again later." sentence and any other
// status gives "could not serve". The channel name and the status fill in the rest.
TEST(DownloadFailureText, StatusOrWindowsErrorInOneSentence) {
  const struct {
    const wchar_t* what;
    std::uint32_t status;
    std::uint32_t error;
    const wchar_t* channel;
    const wchar_t* text;
  } cases[] = {
      {L"update manifest", 504, 0, L"GitHub",
       L"GitHub timed out while serving the update manifest (HTTP 504). Try again later."},
      {L"update signature", 503, 0, L"Cloudflare Pages",
       L"Cloudflare Pages could not serve the update signature (HTTP 503)."},
      {L"update patch", 403, 0, L"GitHub", L"GitHub could not serve the update patch (HTTP 403)."},
      {L"update patch", 200, 122, L"GitHub",
       L"Orvel could not download the update patch from GitHub (Windows error 122)."},
      {L"update manifest", 302, 12005, L"Cloudflare Pages",
       L"Orvel could not download the update manifest from Cloudflare Pages (Windows error 12005)."},
      {L"update manifest", 504, 12002, L"GitHub",
       L"Orvel could not download the update manifest from GitHub (Windows error 12002)."},
  };
  for (const auto& c : cases) {
    DownloadResult r;
    r.httpStatus = c.status;
    r.windowsError = c.error;
    EXPECT_EQ(describe_download_failure(c.what, r, c.channel), c.text);
  }
}

}  // namespace
}  // namespace orvel
