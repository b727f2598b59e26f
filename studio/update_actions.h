// The studio's two update actions: "GitHub releases" (command 120) opens the release
// repository's latest-release page named by release-repo.txt beside the studio, and
// "Check for updates" (command 138) stores the update server typed on the System page
// and starts the updater. Neither changes the draft or the settings.
#pragma once

#include <string_view>

namespace orvel {

struct StudioApp;

inline constexpr std::wstring_view kReleaseChannelMissingText =
    L"The publisher has not configured the GitHub release channel.";
inline constexpr std::wstring_view kReleasesOpenFailedText = L"Windows could not open GitHub releases.";

void open_releases_page(StudioApp& app);

// True when the update-server field holds a valid host that update-host.txt now holds
// (written only when it differs from the stored one).
[[nodiscard]] bool save_update_server(StudioApp& app);

// save_update_server, then "OrvelUpdate.exe" beside the studio without arguments.
void check_for_updates(StudioApp& app);

}  // namespace orvel
