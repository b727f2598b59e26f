// The downloader against the tests' loopback HTTPS server (download_routes.json), with
// TLS and certificate checks on: size limits at the boundary, redirect chains, the host
// allow-list across hops, the gateway retry, and an untrusted certificate. The test
// build's release service is "localhost" with the download hosts 127.0.0.1 and
// 127.0.0.2; 127.0.0.3 serves a certificate of a CA nobody trusts.
// Run by updater_e2e.sh (scenario "downloads"), which starts the server and trusts the CA.
#include "updater/https_download.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

const std::string kGitHub;  // the release service's hosts
const std::string kPagesHost = "localhost";

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return bytes;
}

// "HOST PATH STATUS" lines of the requests the server received for path.
std::vector<std::string> requests_for(const std::string& path) {
  std::istringstream log(test::read_bytes(test::windows_path_of(ORVEL_DOWNLOAD_LOG)).value_or(""));
  std::vector<std::string> found;
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    std::string host, requested, status;
    fields >> host >> requested >> status;
    if (requested == path) found.push_back(host + " " + status);
  }
  return found;
}

class Download : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.valid()); }

  DownloadResult get(const std::wstring& url, std::size_t limit, const std::string& allowedHost = kGitHub) {
    return https_get(session_.get(), url, limit, allowedHost);
  }

  win::UniqueInternet session_ = open_update_session();
};

void expect_body(const DownloadResult& r, const std::string& body) {
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.httpStatus, 200u);
  EXPECT_EQ(r.windowsError, 0u);
  EXPECT_EQ(r.body, body);
}

void expect_failure(const DownloadResult& r, std::uint32_t status, std::uint32_t error) {
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.httpStatus, status);
  EXPECT_EQ(r.windowsError, error);
  EXPECT_TRUE(r.body.empty()) << "a partial body is discarded";
}

TEST_F(Download, ABodyOfExactlyTheLimitArrivesOneByteMoreIsRefused) {
  expect_body(get(L"https://localhost/size/1000", 1000), pattern(1000));
  expect_failure(get(L"https://localhost/size/1000", 999), 200, kDownloadErrorTooLarge);
  // Several reads of 16 KiB: the limit holds across chunks.
  expect_body(get(L"https://localhost/size/40000", 40000), pattern(40000));
  expect_failure(get(L"https://localhost/size/40000", 39999), 200, kDownloadErrorTooLarge);
  expect_body(get(L"https://localhost/size/0", 10), "");
}

TEST_F(Download, FourRedirectsAreFollowedAFifthIsOneTooMany) {
  expect_body(get(L"https://localhost/chain4/1", 1000), pattern(1000));
  for (const char* hop : {"/chain4/1", "/chain4/2", "/chain4/3", "/chain4/4"})
    EXPECT_EQ(requests_for(hop).size(), 1u) << hop;
  EXPECT_EQ(requests_for("/chain4/end").size(), 1u);

  expect_failure(get(L"https://localhost/chain5/1", 1000), 302, kDownloadErrorTooManyRedirects);
  EXPECT_EQ(requests_for("/chain5/5").size(), 1u) << "five requests in all";
  EXPECT_TRUE(requests_for("/chain5/end").empty());
}

TEST_F(Download, ASingleSlashLocationStaysOnTheHostTwoSlashesAreRefused) {
  expect_body(get(L"https://127.0.0.1/relative", 1000, "127.0.0.1"), pattern(1000));
  EXPECT_EQ(requests_for("/relative/end"), std::vector<std::string>{"127.0.0.1 200"});

  expect_failure(get(L"https://localhost/protocol-relative", 1000), 302, kDownloadErrorInvalidUrl);
  EXPECT_TRUE(requests_for("/protocol-relative/end").empty());
}

TEST_F(Download, EveryHopMustPassTheAllowList) {
  // GitHub: the web host's links lead to its download hosts.
  expect_body(get(L"https://localhost/to-asset-1", 1000), pattern(1000));
  expect_body(get(L"https://localhost/to-asset-2", 1000), pattern(1000));
  EXPECT_EQ(requests_for("/asset/end"), (std::vector<std::string>{"127.0.0.1 200", "127.0.0.2 200"}));
  // Any other host is refused before a connection (an attempt would fail on its certificate instead).
  expect_failure(get(L"https://localhost/to-stranger", 1000), 302, kDownloadErrorInvalidUrl);
  // Cloudflare Pages: the configured host alone.
  expect_failure(get(L"https://localhost/to-asset-1", 1000, kPagesHost), 302, kDownloadErrorInvalidUrl);
  EXPECT_EQ(requests_for("/asset/end").size(), 2u);
  expect_failure(get(L"https://127.0.0.3/size/1000", 1000, kPagesHost), 0, kDownloadErrorInvalidUrl);
  expect_failure(get(L"http://localhost/size/1000", 1000), 0, kDownloadErrorInvalidUrl);
  expect_failure(get(L"https://localhost:443/size/1000", 1000), 0, kDownloadErrorInvalidUrl);
}

TEST_F(Download, OtherStatusesAreReportedWithoutABody) {
  expect_failure(get(L"https://localhost/missing", 1000), 404, 0);
  expect_failure(get(L"https://localhost/server-error", 1000), 500, 0);
}

TEST_F(Download, AGatewayErrorIsRetriedOnceAfterAPause) {
  const ULONGLONG start = ::GetTickCount64();
  expect_body(download_with_retry(session_.get(), L"https://localhost/flaky", 1000, kGitHub), pattern(100));
  EXPECT_GE(::GetTickCount64() - start, 750u);
  EXPECT_EQ(requests_for("/flaky"), (std::vector<std::string>{"localhost 503", "localhost 200"}));

  expect_failure(download_with_retry(session_.get(), L"https://localhost/down", 1000, kGitHub), 503, 0);
  EXPECT_EQ(requests_for("/down").size(), 2u) << "one retry, no more";
  expect_failure(download_with_retry(session_.get(), L"https://localhost/gateway-timeout", 1000, kGitHub), 504, 0);
  EXPECT_EQ(requests_for("/gateway-timeout").size(), 2u);

  expect_failure(download_with_retry(session_.get(), L"https://localhost/not-found", 1000, kGitHub), 404, 0);
  EXPECT_EQ(requests_for("/not-found").size(), 1u) << "a 404 is final";
}

TEST_F(Download, ACertificateOfAnUntrustedAuthorityIsRefused) {
  const DownloadResult r = get(L"https://127.0.0.3/size/1000", 1000, "127.0.0.3");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.httpStatus, 0u);
  // ERROR_WINHTTP_SECURE_FAILURE on Windows; Wine reports ERROR_WINHTTP_SECURE_CHANNEL_ERROR.
  EXPECT_TRUE(r.windowsError == 12175 || r.windowsError == 12157) << r.windowsError;
  EXPECT_TRUE(r.body.empty());
}

}  // namespace
}  // namespace orvel
