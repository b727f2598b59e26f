// Where the updater looks for releases: the GitHub channel (the release service's
// repository) or a Cloudflare Pages host, and the three release files' URLs on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "updater/release_settings.h"

namespace orvel {

inline constexpr std::size_t kMaxManifestBytes = 512;
inline constexpr std::size_t kMaxSignatureBytes = 1024;

struct ReleaseChannel {
  std::wstring name;  // "GitHub" or "Cloudflare Pages", as messages name it
  std::wstring root;  // "https://" and the host, with the repository on GitHub
  std::wstring manifestFolder;
  std::wstring releaseFolder;
  std::string allowedHost;  // empty on GitHub: the release service's own hosts
};

// updateHost as read_update_host gives it: empty selects GitHub.
[[nodiscard]] ReleaseChannel release_channel(std::string_view updateHost, const ReleaseSettings& release);

[[nodiscard]] std::wstring manifest_url(const ReleaseChannel& channel);
// versionText is the manifest's second line, "v" included.
[[nodiscard]] std::wstring signature_url(const ReleaseChannel& channel, std::string_view versionText);
[[nodiscard]] std::wstring installer_url(const ReleaseChannel& channel, std::string_view versionText);

// The releases page of a repository named "owner/name" on the release service, or
// nothing when the name is not a valid repository name: at most 256 bytes, trimmed of
// blanks; an owner of 1 to 39 letters, digits and single "-" inside; a name of 1 to 100
// letters, digits, "-", "." and "_" that is neither "." nor "..".
[[nodiscard]] std::optional<std::wstring> release_repository_url(
    std::string_view ownerAndName, std::string_view serviceHost = build::releaseServiceHost);

}  // namespace orvel
