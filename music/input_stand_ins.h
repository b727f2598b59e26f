// Temporary stand-ins for the analyzer, player identity, cover record and widget
// playback state, which are being written elsewhere. Only the declarations the music
// input uses, in the shapes those pieces define; this file goes away when they land.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

enum class PlayerKind : std::uint32_t { None = 0, Spotify = 1, AppleMusic = 2, YouTubeMusic = 3 };

// Whether an audio session's process belongs to the target player. Only the rules the
// capture tests exercise: the executable name per kind, the process's own app id.
inline bool session_process_matches(PlayerKind kind, std::wstring_view targetAppId, std::wstring_view processAppId,
                                    std::wstring_view executableName) {
  const auto same = [](std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
      if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
  };
  switch (kind) {
    case PlayerKind::Spotify:
    case PlayerKind::AppleMusic:
      if (!same(executableName, kind == PlayerKind::Spotify ? L"Spotify.exe" : L"AppleMusic.exe")) return false;
      return processAppId.empty() || processAppId == targetAppId;
    case PlayerKind::YouTubeMusic:
      if (processAppId.empty() || processAppId != targetAppId) return false;
      return same(executableName, L"chrome.exe") || same(executableName, L"msedge.exe");
    default:
      return false;
  }
}

// Cadence and silence rule of the real analyzer (first levels after 2048 frames, then
// every 512; a window of exact zeros gives zeros); the levels are the window's peak.
struct SpectrumAnalyzer {
  std::array<float, 2048> ring{};
  std::uint32_t writeIndex = 0;
  std::int32_t framesSinceAnalysis = 0;
  std::uint32_t zeroRun = 0;
  bool primed = false;

  void init(std::uint32_t) { *this = SpectrumAnalyzer{}; }
  bool push(float left, float right, float* out) {
    zeroRun = (left == 0.0f && right == 0.0f) ? (zeroRun < 2047 ? zeroRun : 2047) + 1 : 0;
    ring[writeIndex] = std::fmax(std::fabs(left), std::fabs(right));
    writeIndex = (writeIndex + 1) % 2048;
    if (++framesSinceAnalysis < (primed ? 512 : 2048)) return false;
    framesSinceAnalysis = 0;
    primed = true;
    float peak = 0.0f;
    if (zeroRun < 2048) {
      for (float v : ring) peak = std::fmax(peak, v);
    }
    for (int b = 0; b < 32; ++b) out[b] = std::fmin(peak, 1.0f);
    return true;
  }
};

struct Track {
  std::uint32_t playerKind = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint32_t accent = 0;
};

struct PlaybackState {
  std::uint8_t playing = 0;
  std::uint8_t canPlayPause = 0;
  float progress = -1.0f;
  std::shared_ptr<const std::wstring> title;
  std::uint8_t canPrevious = 0;
  std::uint8_t canNext = 0;
};

}  // namespace orvel
