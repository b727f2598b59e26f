// The two configuration files of the data folder: settings.ini (the whole settings
// record, written by the studio, read by all three programs) and update-host.txt (the
// release channel's host, written by the studio, read by the updater).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

// Nothing when settings.ini cannot be read or does not parse. A missing file gives
// the defaults only with allowDefaultsIfMissing (a first run); a file that exists but
// cannot be opened (locked by a writer) always gives nothing.
[[nodiscard]] std::optional<WallpaperSettings> load_settings(const std::wstring& dataFolder,
                                                             bool allowDefaultsIfMissing);

// Writes the whole record atomically. The caller validates the record first.
[[nodiscard]] bool save_settings(const std::wstring& dataFolder, const WallpaperSettings& settings);

// The stored host: "" selects the GitHub channel, a missing file stands for the
// built-in default host; nothing when the file is unreadable, empty or invalid.
[[nodiscard]] std::optional<std::string> read_update_host(const std::wstring& dataFolder);

// Normalises host and writes it with CR LF; false for an invalid host.
[[nodiscard]] bool write_update_host(const std::wstring& dataFolder, std::string_view host);

}  // namespace orvel
