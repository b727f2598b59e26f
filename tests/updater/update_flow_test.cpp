// One updater run over a scripted platform: which messages it shows, which stamps it
// writes, what it downloads, saves and starts, and its exit code, for every outcome.
#include "updater/update_flow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/updater/digest_hex.h"

namespace orvel {
namespace {

// The running build is 0.1.6 and the default manifest announces v0.1.7. The GitHub URLs below are
// built from the service host and the repository orvel/orvel.
constexpr ReleaseSettings kRelease = {
    "0.1.6", "releases.example", {"objects.example", "assets.example"}, "orvel/orvel", ""};
const std::wstring kGitHubRoot = L"https://releases.example/orvel/orvel";
// The manifest comes from the latest release, while the signature and the patch come from the tag
// of the version that the manifest names.
const std::wstring kManifestUrl = kGitHubRoot + L"/releases/latest/download/orvel-update-v1.txt";
const std::wstring kSignatureUrl = kGitHubRoot + L"/releases/download/v0.1.7/orvel-update-v1.sig";
const std::wstring kInstallerUrl = kGitHubRoot + L"/releases/download/v0.1.7/orvel-windows-x64-patch.exe";
const std::string kInstaller = "MZ the new build";
const std::wstring kAttempt = kLastUpdateAttemptValue;
const std::wstring kCheck = kLastUpdateCheckValue;

// Stands in for SHA-256: any function of the bytes serves the flow.
Sha256Digest fake_digest(std::string_view bytes) {
  Sha256Digest d{};
  // Adds each byte's index before XORing it into slot i modulo the digest size, so a changed byte
  // or a shifted string changes the result. For "ab", slot 0 gets 'a' + 0 and slot 1 gets 'b' + 1.
  for (std::size_t i = 0; i < bytes.size(); ++i) d[i % d.size()] ^= static_cast<std::uint8_t>(bytes[i] + i);
  return d;
}

// Builds four LF-terminated lines: a fixed identifier line, the version, the byte size in decimal
// and the digest in hex.
std::string manifest_text(const std::string& version, std::size_t size, const Sha256Digest& digest) {
  return "com.orvelwallpaper.windows/stable/x64/v1\n" + version + "\n" + std::to_string(size) + "\n" +
         test::digest_hex(digest) + "\n";
}

// A served body is a complete HTTP 200 with no Windows error. A failure carries no body, only the
// status and the error given.
DownloadResult served(std::string body) { return DownloadResult{std::move(body), true, 200, 0}; }
DownloadResult failure(std::uint32_t status, std::uint32_t error) { return DownloadResult{{}, false, status, error}; }

WallpaperSettings installing() {
  WallpaperSettings s;
  s.system.CheckForUpdates = 1;
  s.system.InstallUpdates = 1;
  return s;
}

// run_update drives the flow through these members. Each case sets the script fields before the
// run and reads the record fields after it.
struct FakePlatform {
  // The script.
  bool singleInstance = true;
  // The first settings load serves settings and every later load serves settingsAtInstall, which
  // lets a case change the settings between the check and the install.
  std::optional<WallpaperSettings> settings = installing();
  std::optional<WallpaperSettings> settingsAtInstall = installing();
  // An empty host selects the GitHub channel and a host name selects the Cloudflare Pages channel.
  // No value stands for an invalid or unreadable host.
  std::optional<std::string> host = "";
  std::optional<std::string> hostAtInstall = "";
  bool due = true;
  bool stampsWork = true;
  bool sessionOpens = true;
  std::map<std::wstring, DownloadResult> files = {
      {kManifestUrl, served(manifest_text("v0.1.7", kInstaller.size(), fake_digest(kInstaller)))},
      {kSignatureUrl, served("signature")},
      {kInstallerUrl, served(kInstaller)}};
  bool signatureValid = true;
  bool hashWorks = true;
  bool studioOpen = false;
  bool studioOpensDuringInstallerDownload = false;
  bool answerOk = true;
  bool saves = true;
  bool launches = true;

  // What happened.
  std::vector<std::wstring> shown;
  std::vector<std::wstring> asked;
  std::vector<std::wstring> stamps;
  std::vector<std::wstring> downloads;
  std::vector<std::string> bodies;  // of the downloads that succeeded
  std::string saved;
  std::string launched;
  int settingsLoads = 0;
  int hostReads = 0;

  bool acquire_single_instance() { return singleInstance; }
  std::optional<WallpaperSettings> load_settings(bool allowDefaultsIfMissing) {
    // Only the first load may fall back to defaults; the recheck before installing must find real
    // settings.
    EXPECT_EQ(allowDefaultsIfMissing, settingsLoads == 0) << "defaults only at the first load";
    return settingsLoads++ == 0 ? settings : settingsAtInstall;
  }
  std::optional<std::string> read_update_host() { return hostReads++ == 0 ? host : hostAtInstall; }
  bool is_update_check_due() { return due; }
  bool record_update_time(const wchar_t* valueName) {
    // A failed stamp is not recorded, so Expect.stamps lists only the stamps that were written.
    if (stampsWork) stamps.push_back(valueName);
    return stampsWork;
  }
  bool open_session() { return sessionOpens; }
  DownloadResult download(const std::wstring& url, std::size_t limit, const std::string& allowedHost) {
    downloads.push_back(url);
    // Every download must carry the host read at the start: empty for GitHub, the Pages host
    // otherwise.
    EXPECT_EQ(allowedHost, host.value_or("")) << "the channel's allow-list for " << url;
    if (url == kInstallerUrl && studioOpensDuringInstallerDownload) studioOpen = true;
    const auto file = files.find(url);
    // An unscripted URL answers 404 with no Windows error, which is how a cleared file map reads
    // as no manifest.
    if (file == files.end()) return failure(404, 0);
    // Mirrors the downloader's size limit: an over-limit body fails with status 200 and the
    // too-large error, as in the one-byte-longer patch case.
    if (file->second.ok && file->second.body.size() > limit) return failure(200, kDownloadErrorTooLarge);
    // Only successful bodies are kept, so the check below proves the signature is verified over
    // exactly the manifest and the signature as downloaded, with nothing else fetched before them.
    if (file->second.ok) bodies.push_back(file->second.body);
    return file->second;
  }
  bool verify_manifest_signature(std::string_view manifest, std::string_view signature) {
    EXPECT_EQ((std::vector<std::string>{std::string(manifest), std::string(signature)}), bodies)
        << "the bytes as downloaded";
    return signatureValid;
  }
  std::optional<Sha256Digest> sha256_digest(std::string_view bytes) {
    if (!hashWorks) return std::nullopt;
    return fake_digest(bytes);
  }
  bool studio_window_open() { return studioOpen; }
  void show(const std::wstring& text) { shown.push_back(text); }
  bool ask_to_install(const std::wstring& text) {
    asked.push_back(text);
    return answerOk;
  }
  bool save_installer(std::string_view bytes) {
    if (saves) saved = bytes;
    return saves;
  }
  bool launch_installer(std::string_view bytes) {
    // Fails the test if the bytes started differ from the bytes saved, which includes the case
    // where nothing was saved.
    EXPECT_EQ(bytes, saved) << "started only after it was saved";
    if (launches) launched = bytes;
    return launches;
  }
};

struct Expect {
  int exitCode;
  std::vector<std::wstring> shown;
  std::vector<std::wstring> stamps;
  std::size_t downloads;
  bool installed;  // saved and started
};

struct Case {
  const char* what;
  UpdateMode mode;
  std::function<void(FakePlatform&)> script;
  Expect expect;
};

// Each case runs on a fresh FakePlatform with its script applied, and SCOPED_TRACE names the case
// in any failure.
void run_cases(const std::vector<Case>& cases, const ReleaseSettings& release = kRelease) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePlatform p;
    c.script(p);
    EXPECT_EQ(run_update(p, c.mode, release), c.expect.exitCode);
    EXPECT_EQ(p.shown, c.expect.shown);
    EXPECT_EQ(p.stamps, c.expect.stamps);
    EXPECT_EQ(p.downloads.size(), c.expect.downloads);
    // Installed means the exact expected patch was started; a different patch does not count.
    EXPECT_EQ(p.launched == kInstaller, c.expect.installed);
    if (c.mode == UpdateMode::Background) {
      EXPECT_TRUE(p.asked.empty()) << "a background run never asks";
    }
  }
}

constexpr auto kBackground = UpdateMode::Background;
constexpr auto kInteractive = UpdateMode::Interactive;
const auto kAsIs = [](FakePlatform&) {};

// Only the exact switch selects background. A different letter case, an extra argument, or a
// leading or trailing blank falls back to interactive.
TEST(UpdateMode, BackgroundOnlyForExactlyTheSwitch) {
  EXPECT_EQ(update_mode(L"--background"), kBackground);
  for (const wchar_t* tail : {L"", L"--Background", L"--background x", L" --background", L"--background "})
    EXPECT_EQ(update_mode(tail), kInteractive) << tail;
}

TEST(UpdateFlow, ANewerSignedBuildIsDownloadedSavedAndStarted) {
  // A successful install takes three downloads and writes only the attempt stamp, never the check
  // stamp.
  run_cases({
      {"background, installing allowed", kBackground, kAsIs, {0, {}, {kAttempt}, 3, true}},
      {"interactive, OK chosen", kInteractive, kAsIs, {0, {}, {kAttempt}, 3, true}},
      {"interactive runs are never throttled",
       kInteractive,
       [](FakePlatform& p) {
         // An interactive run ignores both the due time and the check setting.
         p.due = false;
         p.settings->system.CheckForUpdates = 0;
       },
       {0, {}, {kAttempt}, 3, true}},
  });
  // A second run inspects what the counts above cannot: the prompt text, the order of the three
  // URLs and the saved bytes.
  FakePlatform p;
  ASSERT_EQ(run_update(p, kInteractive, kRelease), 0);
  EXPECT_EQ(p.asked, std::vector<std::wstring>{L"A verified Orvel update is available (v0.1.7). Close Orvel Studio to "
                                               L"save your work, then choose OK to install it."});
  EXPECT_EQ(p.downloads, (std::vector<std::wstring>{kManifestUrl, kSignatureUrl, kInstallerUrl}));
  EXPECT_EQ(p.saved, kInstaller);
}

TEST(UpdateFlow, TheCloudflarePagesChannelUsesItsHostAlone) {
  FakePlatform p;
  // A Pages host replaces both the service host and the repository. The manifest lives under
  // /stable and each version under /releases/<tag>.
  p.host = p.hostAtInstall = "my-site.pages.dev";
  const std::wstring root = L"https://my-site.pages.dev";
  p.files = {{root + L"/stable/orvel-update-v1.txt",
              served(manifest_text("v0.2.0", kInstaller.size(), fake_digest(kInstaller)))},
             {root + L"/releases/v0.2.0/orvel-update-v1.sig", served("signature")},
             {root + L"/releases/v0.2.0/orvel-windows-x64-patch.exe", served(kInstaller)}};
  EXPECT_EQ(run_update(p, kBackground, kRelease), 0);
  EXPECT_EQ(p.downloads.size(), 3u);
  EXPECT_EQ(p.launched, kInstaller);

  FakePlatform missing;
  missing.host = missing.hostAtInstall = "my-site.pages.dev";
  // A missing manifest is a conclusive answer, so the run exits 0 and the message names the
  // channel.
  EXPECT_EQ(run_update(missing, kInteractive, kRelease), 0);
  EXPECT_EQ(missing.shown, std::vector<std::wstring>{L"No signed update manifest is available on Cloudflare Pages."});
}

TEST(UpdateFlow, RefusalsBeforeAnyNetworkAccess) {
  // Each of these ends with no download. Only the session failure comes after the attempt stamp.
  run_cases({
      {"another run holds the mutex, interactive",
       kInteractive,
       [](FakePlatform& p) { p.singleInstance = false; },
       {1, {kUpdateInProgressText}, {}, 0, false}},
      {"another run holds the mutex, background: silent",
       kBackground,
       [](FakePlatform& p) { p.singleInstance = false; },
       {1, {}, {}, 0, false}},
      {"no settings",
       kInteractive,
       [](FakePlatform& p) { p.settings.reset(); },
       {1, {kNoUpdateSettingsText}, {}, 0, false}},
      {"background with checks off",
       kBackground,
       [](FakePlatform& p) { p.settings->system.CheckForUpdates = 0; },
       {0, {}, {}, 0, false}},
      {"background, not due", kBackground, [](FakePlatform& p) { p.due = false; }, {0, {}, {}, 0, false}},
      {"an invalid update host",
       kInteractive,
       [](FakePlatform& p) { p.host.reset(); },
       {1, {kInvalidUpdateHostText}, {}, 0, false}},
      {"the attempt cannot be stamped",
       kInteractive,
       [](FakePlatform& p) { p.stampsWork = false; },
       {1, {kNoStampText}, {}, 0, false}},
      {"no WinHTTP session",
       kInteractive,
       [](FakePlatform& p) { p.sessionOpens = false; },
       {1, {L"Orvel could not connect to GitHub."}, {kAttempt}, 0, false}},
  });
  // A repository without a slash is refused before the attempt is stamped, since no stamp is
  // written.
  ReleaseSettings badRepository = kRelease;
  badRepository.defaultReleaseRepository = "no-slash";
  run_cases({{"GitHub channel with an invalid built-in repository",
              kInteractive,
              kAsIs,
              {1, {kNoRepositoryText}, {}, 0, false}}},
            badRepository);
}

TEST(UpdateFlow, ConclusiveAnswersStampTheCheck) {
  // Serves a manifest naming version v together with a signature at that version's tag, so the
  // flow gets past verification.
  const auto version = [](const char* v) {
    return [v](FakePlatform& p) {
      p.files[kManifestUrl] = served(manifest_text(v, kInstaller.size(), fake_digest(kInstaller)));
      p.files[std::wstring(kGitHubRoot) + L"/releases/download/" + std::wstring(v, v + std::strlen(v)) +
              L"/orvel-update-v1.sig"] = served("signature");
    };
  };
  // Every conclusive outcome writes the check stamp after the attempt stamp. The same and older
  // versions need two downloads, so the version is compared only after the signature verifies.
  run_cases({
      {"no manifest (404)",
       kInteractive,
       [](FakePlatform& p) { p.files.clear(); },
       {0, {L"No signed update manifest is available on GitHub."}, {kAttempt, kCheck}, 1, false}},
      {"no manifest, background",
       kBackground,
       [](FakePlatform& p) { p.files.clear(); },
       {0, {}, {kAttempt, kCheck}, 1, false}},
      {"the same version", kInteractive, version("v0.1.6"), {0, {kUpToDateText}, {kAttempt, kCheck}, 2, false}},
      {"an older version", kBackground, version("v0.1.5"), {0, {}, {kAttempt, kCheck}, 2, false}},
      {"background may not install",
       kBackground,
       [](FakePlatform& p) { p.settings->system.InstallUpdates = 0; },
       {0, {}, {kAttempt, kCheck}, 2, false}},
  });
}

TEST(UpdateFlow, ManifestAndSignatureFailures) {
  // These failures leave only the attempt stamp and exit 1, and the background run shows nothing.
  run_cases({
      {"manifest served with 503 twice",
       kInteractive,
       [](FakePlatform& p) { p.files[kManifestUrl] = failure(503, 0); },
       {1, {L"GitHub could not serve the update manifest (HTTP 503)."}, {kAttempt}, 1, false}},
      {"manifest refused by the downloader",
       kInteractive,
       [](FakePlatform& p) { p.files[kManifestUrl] = failure(302, kDownloadErrorInvalidUrl); },
       {1, {L"Orvel could not download the update manifest from GitHub (Windows error 12005)."}, {kAttempt}, 1, false}},
      {"a manifest of another form",
       kInteractive,
       [](FakePlatform& p) { p.files[kManifestUrl] = served("com.orvelwallpaper.windows/stable/x64/v1\r\n"); },
       {1, {kInvalidManifestText}, {kAttempt}, 1, false}},
      {"no signature",
       kInteractive,
       [](FakePlatform& p) { p.files.erase(kSignatureUrl); },
       {1, {L"GitHub could not serve the update signature (HTTP 404)."}, {kAttempt}, 2, false}},
      {"a signature that does not verify",
       kBackground,
       [](FakePlatform& p) { p.signatureValid = false; },
       {1, {}, {kAttempt}, 2, false}},
      {"a signature that does not verify, interactive",
       kInteractive,
       [](FakePlatform& p) { p.signatureValid = false; },
       {1, {L"GitHub did not provide a verifiable Orvel update."}, {kAttempt}, 2, false}},
  });
  // An invalid current version is caught after one download, before the signature is fetched, and
  // is reported as an invalid manifest.
  ReleaseSettings badVersion = kRelease;
  badVersion.currentVersion = "0.1";
  run_cases({{"an invalid build version", kInteractive, kAsIs, {1, {kInvalidManifestText}, {kAttempt}, 1, false}}},
            badVersion);
}

TEST(UpdateFlow, TheUserAndTheStudioDecideBeforeTheDownload) {
  // In the first three cases only two downloads happen, so the answer and the studio check both
  // come before the patch download. The last case shows that the studio is checked again after the
  // patch download.
  run_cases({
      {"Cancel chosen", kInteractive, [](FakePlatform& p) { p.answerOk = false; }, {0, {}, {kAttempt}, 2, false}},
      {"OK chosen while the studio is open",
       kInteractive,
       [](FakePlatform& p) { p.studioOpen = true; },
       {1, {kCloseStudioText}, {kAttempt}, 2, false}},
      {"background meets the studio: no stamp, tried at the next due check",
       kBackground,
       [](FakePlatform& p) { p.studioOpen = true; },
       {0, {}, {kAttempt}, 2, false}},
      {"the studio opened during the download",
       kInteractive,
       [](FakePlatform& p) { p.studioOpensDuringInstallerDownload = true; },
       {1, {kCloseStudioText}, {kAttempt}, 3, false}},
  });
}

TEST(UpdateFlow, APatchThatDoesNotMatchIsNeverSavedOrStarted) {
  // Replaces the scripted patch body while the manifest keeps the size and the digest of
  // kInstaller.
  const auto serve = [](std::string body) {
    return [body](FakePlatform& p) { p.files[kInstallerUrl] = served(body); };
  };
  // A hash provider that fails is reported like a mismatch. An over-long body fails in the
  // download itself, because the patch limit equals the size in the manifest.
  run_cases({
      {"one byte changed", kInteractive, serve("MZ the new buile"), {1, {kPatchMismatchText}, {kAttempt}, 3, false}},
      {"one byte short", kInteractive, serve(kInstaller.substr(1)), {1, {kPatchMismatchText}, {kAttempt}, 3, false}},
      {"no hash provider",
       kInteractive,
       [](FakePlatform& p) { p.hashWorks = false; },
       {1, {kPatchMismatchText}, {kAttempt}, 3, false}},
      // A lasting failure waits for the daily check instead of downloading again in 15 minutes.
      {"one byte changed, background", kBackground, serve("MZ the new buile"), {1, {}, {kAttempt, kCheck}, 3, false}},
      {"one byte longer than the patch size",
       kInteractive,
       serve(kInstaller + "!"),
       {1, {L"Orvel could not download the update patch from GitHub (Windows error 122)."}, {kAttempt}, 3, false}},
      {"patch download failed, background: retried in 15 minutes",
       kBackground,
       [](FakePlatform& p) { p.files[kInstallerUrl] = failure(504, 0); },
       {1, {}, {kAttempt}, 3, false}},
  });
}

TEST(UpdateFlow, BackgroundRechecksSettingsAndChannelBeforeInstalling) {
  // A background run reloads the settings and rereads the host before installing. Any change ends
  // it with exit 0, three downloads and no install.
  run_cases({
      {"installing switched off meanwhile",
       kBackground,
       [](FakePlatform& p) { p.settingsAtInstall->system.InstallUpdates = 0; },
       {0, {}, {kAttempt}, 3, false}},
      {"checks switched off meanwhile",
       kBackground,
       [](FakePlatform& p) { p.settingsAtInstall->system.CheckForUpdates = 0; },
       {0, {}, {kAttempt}, 3, false}},
      {"settings.ini gone meanwhile",
       kBackground,
       [](FakePlatform& p) { p.settingsAtInstall.reset(); },
       {0, {}, {kAttempt}, 3, false}},
      {"another channel meanwhile",
       kBackground,
       [](FakePlatform& p) { p.hostAtInstall = "other.pages.dev"; },
       {0, {}, {kAttempt}, 3, false}},
      {"update-host.txt unreadable meanwhile",
       kBackground,
       [](FakePlatform& p) { p.hostAtInstall.reset(); },
       {0, {}, {kAttempt}, 3, false}},
      {"interactive runs do not recheck",
       kInteractive,
       [](FakePlatform& p) {
         // An interactive run installs even though both later reads would fail, so it does not act
         // on them.
         p.settingsAtInstall.reset();
         p.hostAtInstall.reset();
       },
       {0, {}, {kAttempt}, 3, true}},
  });
}

TEST(UpdateFlow, SaveOrStartFailures) {
  // Saving and starting fail with the same message. In the background, either failure also writes
  // the check stamp.
  run_cases({
      {"cannot save",
       kInteractive,
       [](FakePlatform& p) { p.saves = false; },
       {1, {kCannotStartPatchText}, {kAttempt}, 3, false}},
      {"cannot start",
       kInteractive,
       [](FakePlatform& p) { p.launches = false; },
       {1, {kCannotStartPatchText}, {kAttempt}, 3, false}},
      {"cannot save, background",
       kBackground,
       [](FakePlatform& p) { p.saves = false; },
       {1, {}, {kAttempt, kCheck}, 3, false}},
      {"cannot start, background",
       kBackground,
       [](FakePlatform& p) { p.launches = false; },
       {1, {}, {kAttempt, kCheck}, 3, false}},
  });
}

}  // namespace
}  // namespace orvel
