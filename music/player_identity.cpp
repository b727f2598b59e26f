#include "music/player_identity.h"

#include <cstddef>

#include "settings/ascii_text.h"

namespace orvel {
namespace {

constexpr std::wstring_view kSpotifyId = L"spotify";
constexpr std::wstring_view kSpotifyExeId = L"spotify.exe";
constexpr std::wstring_view kSpotifyPackage = L"SpotifyAB.SpotifyMusic_zpdnekdrzrea0";
constexpr std::wstring_view kAppleMusicExe = L"AppleMusic.exe";
constexpr std::wstring_view kAppleMusicPackage = L"AppleInc.AppleMusicWin_nzyj5cx40ttqa";
constexpr std::wstring_view kYouTubeMusicAppId = L"cinhimbnkkaeohfgghhklpknlkffjgod";
constexpr std::wstring_view kBrowserAppMarker = L"._crx_";
constexpr std::wstring_view kSpotifyExe = L"Spotify.exe";
constexpr std::wstring_view kChromeExe = L"chrome.exe";
constexpr std::wstring_view kEdgeExe = L"msedge.exe";

// True when the id's first "!" stands right after the given package family name.
bool has_package_family(std::wstring_view id, std::wstring_view family) noexcept {
  const std::size_t bang = id.find(L'!');
  return bang == family.size() && equals_ascii_nocase(id.substr(0, bang), family);
}

// A browser-installed web app: something, then "._crx_", then the YouTube Music id.
bool is_browser_youtube_music(std::wstring_view id) noexcept {
  const std::size_t tail = kBrowserAppMarker.size() + kYouTubeMusicAppId.size();
  if (id.size() <= tail) return false;
  return equals_ascii_nocase(id.substr(id.size() - tail, kBrowserAppMarker.size()), kBrowserAppMarker) &&
         equals_ascii_nocase(id.substr(id.size() - kYouTubeMusicAppId.size()), kYouTubeMusicAppId);
}

}  // namespace

bool equals_ascii_nocase(std::wstring_view a, std::wstring_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

PlayerKind classify_player_app_id(std::wstring_view appId) noexcept {
  if (appId.empty()) return PlayerKind::None;
  if (equals_ascii_nocase(appId, kSpotifyId) || equals_ascii_nocase(appId, kSpotifyExeId)) return PlayerKind::Spotify;
  if (has_package_family(appId, kSpotifyPackage)) return PlayerKind::Spotify;
  if (equals_ascii_nocase(appId, kAppleMusicExe)) return PlayerKind::AppleMusic;
  if (has_package_family(appId, kAppleMusicPackage)) return PlayerKind::AppleMusic;
  if (equals_ascii_nocase(appId, kYouTubeMusicAppId)) return PlayerKind::YouTubeMusic;
  if (is_browser_youtube_music(appId)) return PlayerKind::YouTubeMusic;
  return PlayerKind::None;
}

bool session_process_matches(PlayerKind kind, std::wstring_view targetAppId, std::wstring_view processAppId,
                             std::wstring_view executableName) noexcept {
  switch (kind) {
    case PlayerKind::Spotify:
    case PlayerKind::AppleMusic: {
      const std::wstring_view exe = kind == PlayerKind::Spotify ? kSpotifyExe : kAppleMusicExe;
      if (!equals_ascii_nocase(executableName, exe)) return false;
      // A desktop player's process often has no app id of its own, or a packaged one
      // that differs from the id its media session reports.
      if (processAppId.empty()) return true;
      if (classify_player_app_id(processAppId) == kind) return true;
      return equals_ascii_nocase(processAppId, targetAppId);
    }
    case PlayerKind::YouTubeMusic:
      // Every tab shares the browser's executable, so only the web app's own id tells them apart.
      if (processAppId.empty() || !equals_ascii_nocase(processAppId, targetAppId)) return false;
      return equals_ascii_nocase(executableName, kChromeExe) || equals_ascii_nocase(executableName, kEdgeExe);
    case PlayerKind::None:
      break;
  }
  return false;
}

}  // namespace orvel
