/*
 * Carries out the two update actions for the studio app. Opening the releases page reads a small
 * repository file from the studio's own folder and turns its text into a URL. Checking for updates
 * first validates and stores the update-server field, then starts the updater beside the studio.
 * Every failure shows up only as status-line text.
 */
#include "studio/update_actions.h"

#include <windows.h>

#include <optional>
#include <string>

#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "settings/process_helpers.h"
#include "settings/settings_files.h"
#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/update_server_rules.h"
#include "updater/release_channel.h"

namespace orvel {

namespace {

constexpr DWORD kMaxReleaseRepoBytes = 256;
constexpr int kUpdateServerFieldChars = 128;

}  // namespace

void open_releases_page(StudioApp& app) {
  const std::wstring folder = containing_folder(module_path());
  const std::optional<std::string> repository =
      folder.empty() ? std::nullopt : read_small_file(folder + L"release-repo.txt", kMaxReleaseRepoBytes);
  // An empty module folder, an unreadable or oversized file, or a text that release_repository_url
  // refuses all end in the same channel-missing message.
  const std::optional<std::wstring> url = repository ? release_repository_url(*repository) : std::nullopt;
  if (!url) {
    show_status(app, std::wstring(kReleaseChannelMissingText));
    return;
  }
  open_with_shell(app, *url, kReleasesOpenFailedText);
}

bool save_update_server(StudioApp& app) {
  // GetDlgItemTextW truncates longer text to 127 characters, so the buffer always keeps its
  // terminator.
  wchar_t field[kUpdateServerFieldChars] = {};
  (void)::GetDlgItemTextW(app.mainWindow, kUpdateServerEdit, field, kUpdateServerFieldChars);
  const std::optional<std::string> host = update_host_from_field(field);
  if (!host) {
    show_status(app, update_server_message());
    return false;
  }
  // A stored host that already matches is not rewritten, and that still counts as success.
  if (!update_host_needs_write(*host, read_update_host(app.dataFolder))) return true;
  if (!write_update_host(app.dataFolder, *host)) {
    show_status(app, std::wstring(kUpdateServerSaveFailedText));
    return false;
  }
  return true;
}

void check_for_updates(StudioApp& app) {
  if (!save_update_server(app)) return;
  // The updater shows its own messages; a start that works shows nothing here.
  if (!launch_sibling(app.mainWindow, L"OrvelUpdate.exe", nullptr)) {
    show_status(app, std::wstring(kUpdateCheckerMissingText));
  }
}

}  // namespace orvel
