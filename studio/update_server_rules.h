// The update-server field of the System page ("Cloudflare Pages URL", edit 142) and
// what "Check for updates" (command 138) stores from it before it starts the updater.
//
// save_update_server: GetDlgItemTextW(142) into 128 characters; update_host_from_field;
// nothing -> status line update_server_message(), return false (the updater is not
// started). Else read_update_host(dataFolder) and, when update_host_needs_write, the
// normalised host with write_update_host; a failed write -> kUpdateServerSaveFailedText,
// return false. Then launch_sibling("OrvelUpdate.exe") and, when it fails,
// kUpdateCheckerMissingText. Success shows nothing: the updater has its own messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::wstring_view kUpdateServerSaveFailedText = L"Could not save the update server.";
inline constexpr std::wstring_view kUpdateCheckerMissingText = L"The Orvel update checker is missing.";

// "project" on the static-hosting suffix, the example both texts below show.
[[nodiscard]] std::wstring example_update_host();

// The field's cue banner: "Optional, " and the example host.
[[nodiscard]] std::wstring update_server_cue_banner();

// "Enter the public Cloudflare Pages URL, such as ", the example host and a full stop.
[[nodiscard]] std::wstring update_server_message();

// The field's text as update-host.txt stores it: a character beyond ASCII is refused
// before normalisation; a blank field is the GitHub channel (""). Nothing when refused.
[[nodiscard]] std::optional<std::string> update_host_from_field(std::wstring_view field);

// stored is read_update_host's answer (a missing file stands for the built-in default
// host). A host equal byte for byte to a stored one is not written again.
[[nodiscard]] bool update_host_needs_write(const std::string& normalized, const std::optional<std::string>& stored);

}  // namespace orvel
