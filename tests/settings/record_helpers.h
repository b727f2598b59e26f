// Small helpers the settings-file tests share.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel::test {

// Equal in every block, the way a reloaded file must match what was saved.
inline bool same_record(const WallpaperSettings& a, const WallpaperSettings& b) {
  return visual_settings_equal(a, b) && system_settings_equal(a, b) && widget_settings_equal(a, b);
}

// The UTF-16LE file an editor would save: the FF FE signature, then each byte as one
// little-endian code unit, except that the marker byte '~' stands for `wide` (a
// character beyond Latin-1).
inline std::string utf16le(std::string_view text, char16_t wide = u'~') {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) {
    const char16_t unit = (c == '~') ? wide : static_cast<unsigned char>(c);
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace orvel::test
