// The update-server field of the System page ("Cloudflare Pages URL", edit 142) and
// what "Check for updates" (command 138) stores from it before it starts the updater.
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
