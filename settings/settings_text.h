// The settings text: "[Orvel]" then key=value lines with decimal integers. It carries
// settings.ini, wallpaper packs and the sections of the style drafts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::size_t kMaxSettingsTextBytes = 16384;
inline constexpr std::string_view kSettingsHeader = "[Orvel]";

// Strict: one bad line, unknown key, out-of-range value or repeated key rejects the
// whole text. Keys the text does not mention keep their defaults. `Desktop` (0 or 1)
// is an old settings.ini key, accepted and ignored only with acceptLegacyDesktop.
[[nodiscard]] std::optional<WallpaperSettings> parse_settings_ini(std::string_view text, bool acceptLegacyDesktop);

// Stores value when key names a field and value lies in its range; sets accepted then.
// The value is range-tested as unsigned, so a negative value fails every range.
void apply_setting(WallpaperSettings& settings, std::string_view key, std::int32_t value, bool& accepted);

// Appends the key lines (CR LF each, no header) in the fixed order. Core keys always;
// the system flags and widget block with includeSystemKeys; the style parameters with
// includeStyleKeys. Values are written as they stand.
void serialize_settings_ini(const WallpaperSettings& settings, std::string& out, bool includeSystemKeys,
                            bool includeStyleKeys);

}  // namespace orvel
