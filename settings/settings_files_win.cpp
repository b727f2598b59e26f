/*
 * Maps the two data-folder files onto disk. Reads go through read_small_file with a size cap and
 * an error code, then through decode_settings_file or normalize_update_host. Writes go through
 * write_file_atomically. An empty data folder fails each function before any file is touched.
 */
#include "settings/settings_files.h"

#include "orvel/build_config.h"
#include "settings/data_folder_names.h"
#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "settings/settings_file_format.h"
#include "settings/update_host.h"

namespace orvel {

std::optional<WallpaperSettings> load_settings(const std::wstring& dataFolder, bool allowDefaultsIfMissing) {
  if (dataFolder.empty()) return std::nullopt;
  DWORD error = 0;
  const auto bytes = read_small_file(path_in(dataFolder, kSettingsFileName), kMaxSettingsTextBytes, &error);
  if (!bytes) {
    // Only a missing file can give defaults; any other error, such as a sharing violation, gives
    // nothing.
    if (allowDefaultsIfMissing && error == ERROR_FILE_NOT_FOUND) return WallpaperSettings{};
    return std::nullopt;
  }
  return decode_settings_file(*bytes);
}

bool save_settings(const std::wstring& dataFolder, const WallpaperSettings& settings) {
  if (dataFolder.empty()) return false;
  return write_file_atomically(path_in(dataFolder, kSettingsFileName), encode_settings_file(settings), true);
}

std::optional<std::string> read_update_host(const std::wstring& dataFolder) {
  if (dataFolder.empty()) return std::nullopt;
  DWORD error = 0;
  const auto bytes = read_small_file(path_in(dataFolder, kUpdateHostFileName), kMaxUpdateHostFileBytes, &error);
  if (bytes) return normalize_update_host(*bytes);
  // The built-in host passes through the same normalisation as a stored one.
  if (error == ERROR_FILE_NOT_FOUND) return normalize_update_host(build::defaultUpdateHost);
  return std::nullopt;
}

bool write_update_host(const std::wstring& dataFolder, std::string_view host) {
  const auto normalized = normalize_update_host(host);
  if (dataFolder.empty() || !normalized) return false;
  // The host is normalised before the folder is checked, and the written text is the normalised
  // form plus CR LF.
  return write_file_atomically(path_in(dataFolder, kUpdateHostFileName), *normalized + "\r\n", true);
}

}  // namespace orvel
