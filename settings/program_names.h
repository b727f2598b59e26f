// The names the three programs find each other by: the window classes looked up across
// processes and the registered messages the engine's control window answers. They are
// part of the programs' contract with each other, so each is spelt once.
#pragma once

#include <cstdint>

namespace orvel {

inline constexpr wchar_t kControlWindowClass[] = L"OrvelWallpaperControls";
inline constexpr wchar_t kStudioWindowClass[] = L"OrvelWallpaperStudioWindow";

inline constexpr wchar_t kReloadSettingsMessage[] = L"OrvelWallpaper.ReloadSettings.v4_1";
inline constexpr wchar_t kSessionPaletteMessage[] = L"OrvelWallpaper.SessionPalette.v3";
inline constexpr wchar_t kBackgroundStatusMessage[] = L"OrvelWallpaper.BackgroundStatus.v3";
inline constexpr wchar_t kStatsMessage[] = L"OrvelWallpaper.Stats.v3";
inline constexpr wchar_t kDisplayPixelsMessage[] = L"OrvelWallpaper.DisplayPixels.v4_2";
inline constexpr wchar_t kMusicStatusMessage[] = L"OrvelWallpaper.MusicStatus.v5";

// The flags of the BackgroundStatus reply above its low byte (the background pass
// status + 1).
inline constexpr std::uint32_t kLiveLayerAttached = 1u << 8;
inline constexpr std::uint32_t kRunValueWriteFailed = 1u << 9;
inline constexpr std::uint32_t kEnginePaused = 1u << 10;

}  // namespace orvel
