// One run of the updater, step by step, over a platform that does the work: the
// program passes the Windows one, tests a scripted one. The platform provides
//   bool acquire_single_instance();                 the run's mutex, held until exit
//   std::optional<WallpaperSettings> load_settings(bool allowDefaultsIfMissing);
//   std::optional<std::string> read_update_host();
//   bool is_update_check_due();
//   bool record_update_time(const wchar_t* valueName);
//   bool open_session();                            WinHTTP with the run's time-outs
//   DownloadResult download(const std::wstring& url, std::size_t limit, const std::string& allowedHost);
//   bool verify_manifest_signature(std::string_view manifest, std::string_view signature);
//   std::optional<Sha256Digest> sha256_digest(std::string_view bytes);
//   bool studio_window_open();
//   void show(const std::wstring& text);            interactive runs only
//   bool ask_to_install(const std::wstring& text);  OK chosen; interactive runs only
//   bool save_installer(std::string_view bytes);    as update-ready.exe in the data folder
//   bool launch_installer(std::string_view verifiedBytes);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/ascii_text.h"
#include "settings/settings_record.h"
#include "settings/update_stamps.h"
#include "updater/download_rules.h"
#include "updater/release_channel.h"
#include "updater/release_manifest.h"
#include "updater/release_settings.h"

namespace orvel {

enum class UpdateMode { Background, Interactive };

// Background only for a command tail of exactly "--background".
[[nodiscard]] constexpr UpdateMode update_mode(std::wstring_view commandTail) {
  return commandTail == L"--background" ? UpdateMode::Background : UpdateMode::Interactive;
}

inline constexpr wchar_t kUpdateCaption[] = L"Orvel Wallpaper updates";
inline constexpr wchar_t kUpdateInProgressText[] = L"An update check is already in progress.";
inline constexpr wchar_t kNoUpdateSettingsText[] = L"Orvel could not read its update settings.";
inline constexpr wchar_t kInvalidUpdateHostText[] = L"Enter a valid Cloudflare Pages URL in Orvel Studio under System.";
inline constexpr wchar_t kNoRepositoryText[] = L"Enter your Cloudflare Pages URL in Orvel Studio under System.";
inline constexpr wchar_t kNoStampText[] = L"Orvel could not save its update check time.";
inline constexpr wchar_t kInvalidManifestText[] = L"The update manifest has an invalid format.";
inline constexpr wchar_t kUpToDateText[] = L"Orvel is up to date.";
inline constexpr wchar_t kCloseStudioText[] = L"Close Orvel Studio before installing the update.";
inline constexpr wchar_t kPatchMismatchText[] = L"The downloaded patch did not match the publisher's signature.";
inline constexpr wchar_t kCannotStartPatchText[] = L"Orvel could not start the verified patch.";

[[nodiscard]] inline std::wstring install_question(std::string_view versionText) {
  return L"A verified Orvel update is available (" + widen_ascii(versionText) +
         L"). Close Orvel Studio to save your work, then choose OK to install it.";
}

// The exit code: 0 when there was nothing to do or the installer was started, 1 on a
// failure or refusal.
template <typename Platform>
[[nodiscard]] int run_update(Platform& platform, UpdateMode mode, const ReleaseSettings& release) {
  const bool interactive = mode == UpdateMode::Interactive;
  const auto tell = [&](const std::wstring& text) {
    if (interactive) platform.show(text);
  };
  const auto fail = [&](const std::wstring& text) {
    tell(text);
    return 1;
  };
  // A conclusive answer: the next scheduled check waits a day.
  const auto conclude = [&](const std::wstring& text) {
    (void)platform.record_update_time(kLastUpdateCheckValue);
    tell(text);
    return 0;
  };
  // A failure that the next run would meet again (a patch that does not match, a file
  // that cannot be saved or started) waits for the daily check in the background, so
  // the installer is not downloaded again every 15 minutes.
  const auto fail_lastingly = [&](const std::wstring& text) {
    if (!interactive) (void)platform.record_update_time(kLastUpdateCheckValue);
    return fail(text);
  };

  if (!platform.acquire_single_instance()) return fail(kUpdateInProgressText);
  const std::optional<WallpaperSettings> settings = platform.load_settings(true);
  if (!settings) return fail(kNoUpdateSettingsText);
  if (!interactive && (settings->system.CheckForUpdates != 1 || !platform.is_update_check_due())) return 0;

  const std::optional<std::string> host = platform.read_update_host();
  if (!host) return fail(kInvalidUpdateHostText);
  if (host->empty() && !release_repository_url(release.defaultReleaseRepository, release.releaseServiceHost))
    return fail(kNoRepositoryText);
  if (!platform.record_update_time(kLastUpdateAttemptValue)) return fail(kNoStampText);

  const ReleaseChannel channel = release_channel(*host, release);
  if (!platform.open_session()) return fail(L"Orvel could not connect to " + channel.name + L".");

  const DownloadResult manifestFile = platform.download(manifest_url(channel), kMaxManifestBytes, channel.allowedHost);
  if (!manifestFile.ok) {
    if (manifestFile.httpStatus == 404 && manifestFile.windowsError == 0)
      return conclude(L"No signed update manifest is available on " + channel.name + L".");
    return fail(describe_download_failure(L"update manifest", manifestFile, channel.name));
  }
  const std::optional<UpdateManifest> manifest = parse_update_manifest(manifestFile.body);
  const std::optional<ReleaseVersion> current = parse_release_version(release.currentVersion);
  if (!manifest || !current) return fail(kInvalidManifestText);

  const DownloadResult signature =
      platform.download(signature_url(channel, manifest->versionText), kMaxSignatureBytes, channel.allowedHost);
  if (!signature.ok) return fail(describe_download_failure(L"update signature", signature, channel.name));
  if (!platform.verify_manifest_signature(manifestFile.body, signature.body))
    return fail(channel.name + L" did not provide a verifiable Orvel update.");

  if (manifest->version <= *current) return conclude(kUpToDateText);
  if (interactive) {
    if (!platform.ask_to_install(install_question(manifest->versionText))) return 0;
    if (platform.studio_window_open()) return fail(kCloseStudioText);
  } else {
    if (settings->system.InstallUpdates != 1) {
      (void)platform.record_update_time(kLastUpdateCheckValue);
      return 0;
    }
    // No stamp: the next due check tries again.
    if (platform.studio_window_open()) return 0;
  }

  const DownloadResult installer =
      platform.download(installer_url(channel, manifest->versionText), manifest->patchSize, channel.allowedHost);
  if (!installer.ok) return fail(describe_download_failure(L"update patch", installer, channel.name));
  const std::optional<Sha256Digest> digest = platform.sha256_digest(installer.body);
  if (installer.body.size() != manifest->patchSize || !digest || *digest != manifest->patchSha256)
    return fail_lastingly(kPatchMismatchText);
  if (platform.studio_window_open()) return fail(kCloseStudioText);

  if (!interactive) {
    // The user may have switched updates off or moved the channel while we downloaded.
    const std::optional<WallpaperSettings> now = platform.load_settings(false);
    if (!now || now->system.CheckForUpdates != 1 || now->system.InstallUpdates != 1) return 0;
    if (platform.read_update_host() != host) return 0;
  }
  if (!platform.save_installer(installer.body)) return fail_lastingly(kCannotStartPatchText);
  if (!platform.launch_installer(installer.body)) return fail_lastingly(kCannotStartPatchText);
  return 0;
}

}  // namespace orvel
