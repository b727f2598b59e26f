// Stand-ins for the settings library's file, path, process and registry helpers,
// which are being built elsewhere. This header (with engine_stand_ins_win.cpp) is the
// only place they live; once the real helpers are in the tree both files go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "music/band_levels.h"
#include "music/media_worker.h"
#include "music/track.h"
#include "render/playback_state.h"
#include "settings/settings_record.h"

#ifdef _WIN32
#include <windows.h>

#include "music/media_worker_win.h"
#include "render/scene_renderer.h"

namespace orvel {

[[nodiscard]] std::wstring data_folder_path();
[[nodiscard]] std::optional<WallpaperSettings> load_settings(const std::wstring& dataFolder,
                                                             bool allowDefaultsIfMissing);
// Width in the low 32 bits, height in the high 32 bits.
[[nodiscard]] std::uint64_t display_pixels(HMONITOR monitor);
[[nodiscard]] bool harden_process();
[[nodiscard]] bool launch_sibling(HWND owner, const wchar_t* fileName, const wchar_t* parameters);
[[nodiscard]] bool set_run_at_startup(bool enable);
// HKCU\Software\OrvelWallpaper MusicConsentVersion is a REG_DWORD of exactly 1.
[[nodiscard]] bool has_music_consent();

}  // namespace orvel
#endif
