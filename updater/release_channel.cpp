/*
 * Builds the release channel for the configured host and the URLs of its three release files, each
 * the channel root, a folder and a file name, with the version line in between for the per-release
 * files; also checks an owner/name text before turning it into a releases-page URL.
 */
#include "updater/release_channel.h"

#include <algorithm>

#include "settings/ascii_text.h"
#include "settings/text_blanks.h"

namespace orvel {
namespace {

constexpr std::wstring_view kManifestFile = L"orvel-update-v1.txt";
constexpr std::wstring_view kSignatureFile = L"orvel-update-v1.sig";
constexpr std::wstring_view kInstallerFile = L"orvel-windows-x64-patch.exe";

constexpr std::size_t kMaxRepositoryTextBytes = 256;
constexpr std::size_t kMaxOwnerChars = 39;
constexpr std::size_t kMaxNameChars = 100;

constexpr bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool is_valid_owner(std::string_view owner) {
  if (owner.empty() || owner.size() > kMaxOwnerChars) return false;
  if (!is_alnum(owner.front()) || !is_alnum(owner.back())) return false;
  // Front and back are alphanumeric and no "--" appears, so every hyphen sits alone between
  // alphanumerics: "a-b" passes, "-ab" and "a--b" do not.
  if (owner.find("--") != std::string_view::npos) return false;
  return std::all_of(owner.begin(), owner.end(), [](char c) { return is_alnum(c) || c == '-'; });
}

bool is_valid_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameChars || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return is_alnum(c) || c == '-' || c == '.' || c == '_'; });
}

}  // namespace

ReleaseChannel release_channel(std::string_view updateHost, const ReleaseSettings& release) {
  // An empty host gives GitHub: the root includes the default repository, the manifest comes from
  // the latest release, and allowedHost stays empty.
  if (updateHost.empty()) {
    return ReleaseChannel{
        L"GitHub",
        L"https://" + widen_ascii(release.releaseServiceHost) + L"/" + widen_ascii(release.defaultReleaseRepository),
        L"/releases/latest/download/", L"/releases/download/", std::string()};
  }
  // A host H gives H/stable/orvel-update-v1.txt for the manifest and, for version line v1.2.3,
  // H/releases/v1.2.3/orvel-windows-x64-patch.exe for the installer.
  return ReleaseChannel{L"Cloudflare Pages", L"https://" + widen_ascii(updateHost), L"/stable/", L"/releases/",
                        std::string(updateHost)};
}

std::wstring manifest_url(const ReleaseChannel& channel) {
  return channel.root + channel.manifestFolder + std::wstring(kManifestFile);
}

std::wstring signature_url(const ReleaseChannel& channel, std::string_view versionText) {
  return channel.root + channel.releaseFolder + widen_ascii(versionText) + L"/" + std::wstring(kSignatureFile);
}

std::wstring installer_url(const ReleaseChannel& channel, std::string_view versionText) {
  return channel.root + channel.releaseFolder + widen_ascii(versionText) + L"/" + std::wstring(kInstallerFile);
}

std::optional<std::wstring> release_repository_url(std::string_view ownerAndName, std::string_view serviceHost) {
  // The length limit applies to the text before trimming.
  if (ownerAndName.size() > kMaxRepositoryTextBytes) return std::nullopt;
  const std::string_view text = trim_text_blanks(ownerAndName);
  const std::size_t slash = text.find('/');
  // Only the first slash splits; a second slash lands in the name, where "/" is not allowed, so
  // "a/b/c" is rejected.
  if (slash == std::string_view::npos) return std::nullopt;
  if (!is_valid_owner(text.substr(0, slash)) || !is_valid_name(text.substr(slash + 1))) return std::nullopt;
  return L"https://" + widen_ascii(serviceHost) + L"/" + widen_ascii(text) + L"/releases/latest";
}

}  // namespace orvel
