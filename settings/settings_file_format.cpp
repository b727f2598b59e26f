#include "settings/settings_file_format.h"

#include "settings/settings_text.h"
#include "settings/text_blanks.h"

namespace orvel {
namespace {

constexpr std::string_view kUtf16LeSignature = "\xFF\xFE";
constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

// One byte per code unit: Latin-1 code units stay as they are, anything wider
// becomes "?" (no key or number uses it, so such a line fails to parse anyway).
std::optional<std::string> narrow_utf16le(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[i]);
    const auto high = static_cast<unsigned char>(bytes[i + 1]);
    text.push_back(high == 0 ? static_cast<char>(low) : '?');
  }
  return text;
}

}  // namespace

std::optional<WallpaperSettings> decode_settings_file(std::string_view bytes) {
  std::string narrowed;
  if (bytes.starts_with(kUtf16LeSignature)) {
    auto text = narrow_utf16le(bytes.substr(kUtf16LeSignature.size()));
    if (!text) return std::nullopt;
    narrowed = std::move(*text);
    bytes = narrowed;
  }
  if (bytes.starts_with(kUtf8Signature)) bytes.remove_prefix(kUtf8Signature.size());
  if (bytes.empty()) return std::nullopt;
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  if (trim_text_blanks(bytes.substr(0, bytes.find('\n'))) != kSettingsHeader) return std::nullopt;
  return parse_settings_ini(bytes, true);
}

std::string encode_settings_file(const WallpaperSettings& settings) {
  std::string text(kSettingsHeader);
  text.append("\r\n");
  serialize_settings_ini(settings, text, true, true);
  return text;
}

}  // namespace orvel
