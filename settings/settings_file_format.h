// settings.ini as bytes on disk: what the programs accept when reading it (the
// settings text in UTF-8, with or without its signature, or in UTF-16LE as some
// editors save it) and exactly what they write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.h"
#include "settings/settings_text.h"

namespace orvel {

// The whole file as read, at most kMaxSettingsTextBytes like any settings text;
// nothing when it is not a valid settings text. The legacy `Desktop` key is accepted.
[[nodiscard]] std::optional<WallpaperSettings> decode_settings_file(std::string_view bytes);

// "[Orvel]", CR LF and every key line: plain ASCII without a signature.
[[nodiscard]] std::string encode_settings_file(const WallpaperSettings& settings);

}  // namespace orvel
