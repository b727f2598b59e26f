// The updater program: hardening first, then one run of the update flow on the real
// system. Windowless; interactive runs speak in message boxes.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings/data_folder_names.h"
#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "settings/platform/owned.h"
#include "settings/process_helpers.h"
#include "settings/program_names.h"
#include "settings/settings_files.h"
#include "settings/update_stamps.h"
#include "updater/https_download.h"
#include "updater/installer_launch.h"
#include "updater/release_settings.h"
#include "updater/signature_check.h"
#include "updater/update_flow.h"

namespace orvel {
namespace {

constexpr wchar_t kUpdateMutex[] = L"Local\\OrvelWallpaper.PublicUpdate";

// Platform adapter handed to run_update: each method forwards to a helper, while the object keeps
// the instance mutex, cached data folder and internet session alive across the flow's calls.
class WindowsUpdatePlatform {
 public:
  bool acquire_single_instance() {
    InstanceMutex instance = claim_single_instance(kUpdateMutex);
    // Keeping the handle in mutex_ holds the claim until the platform object is destroyed.
    mutex_ = std::move(instance.mutex);
    return instance.first;
  }
  std::optional<WallpaperSettings> load_settings(bool allowDefaultsIfMissing) {
    // The data folder is resolved once and cached; read_update_host and saved_installer_path read
    // dataFolder_ directly, so they depend on load_settings having run first.
    if (dataFolder_.empty()) dataFolder_ = data_folder_path();
    return orvel::load_settings(dataFolder_, allowDefaultsIfMissing);
  }
  std::optional<std::string> read_update_host() { return orvel::read_update_host(dataFolder_); }
  bool is_update_check_due() { return orvel::is_update_check_due(); }
  bool record_update_time(const wchar_t* valueName) { return orvel::record_update_time(valueName); }
  bool open_session() {
    // download passes session_.get(), so this must succeed before any download call.
    session_ = open_update_session();
    return session_.valid();
  }
  DownloadResult download(const std::wstring& url, std::size_t limit, const std::string& allowedHost) {
    return download_with_retry(session_.get(), url, limit, allowedHost);
  }
  bool verify_manifest_signature(std::string_view manifest, std::string_view signature) {
    return orvel::verify_manifest_signature(manifest, signature);
  }
  std::optional<Sha256Digest> sha256_digest(std::string_view bytes) { return orvel::sha256_digest(bytes); }
  bool studio_window_open() { return ::FindWindowW(kStudioWindowClass, nullptr) != nullptr; }
  void show(const std::wstring& text) {
    (void)::MessageBoxW(nullptr, text.c_str(), kUpdateCaption, MB_ICONINFORMATION);
  }
  bool ask_to_install(const std::wstring& text) {
    // True only when the user presses OK; Cancel or closing the box yields false.
    return ::MessageBoxW(nullptr, text.c_str(), kUpdateCaption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
  }
  bool save_installer(std::string_view bytes) { return write_file_atomically(saved_installer_path(), bytes, true); }
  // Uses the same path that save_installer wrote, together with the bytes the flow already
  // checked.
  bool launch_installer(std::string_view verifiedBytes) {
    return launch_verified_patch(saved_installer_path(), verifiedBytes);
  }

 private:
  std::wstring saved_installer_path() const { return path_in(dataFolder_, kSavedInstallerName); }

  win::UniqueHandle mutex_;
  std::wstring dataFolder_;
  win::UniqueInternet session_;
};

}  // namespace
}  // namespace orvel

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandTail, int) {
  // Hardening must pass before anything else runs; on failure the process exits with 1 without
  // touching settings or the network.
  if (!orvel::harden_process()) return 1;
  orvel::WindowsUpdatePlatform platform;
  // A null command tail becomes an empty string, so update_mode never receives null.
  return orvel::run_update(platform, orvel::update_mode(commandTail ? commandTail : L""), orvel::release_settings());
}
