/*
 * Builds the native-messaging manifest for the web-audio extension. The extension id is checked at
 * compile time to be 32 letters a to p, the origin is built from it once on first use, and the
 * engine's path is escaped into a JSON string and placed between fixed pieces of text.
 */
#include "settings/browser_host_manifest.h"

#include "orvel/build_config.h"

namespace orvel {
namespace {

constexpr bool is_extension_id(std::string_view id) {
  if (id.size() != 32) return false;
  for (const char c : id) {
    if (c < 'a' || c > 'p') return false;
  }
  return true;
}
static_assert(is_extension_id(build::webAudioExtensionId), "the web-audio extension id is 32 letters a-p");

}  // namespace

std::string_view web_audio_origin() {
  static const std::string origin = "chrome-extension://" + std::string(build::webAudioExtensionId) + "/";
  return origin;
}

std::optional<std::string> browser_host_manifest(std::string_view utf8EnginePath) {
  std::string path;
  for (const char c : utf8EnginePath) {
    // Quotation marks and control characters are refused rather than escaped; only the backslash
    // is doubled, so C:\A\x.exe becomes C:\\A\\x.exe.
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (c == '\\') path.push_back('\\');
    path.push_back(c);
  }
  std::string text = R"({"name":")";
  text += kBrowserHostName;
  text += R"(","description":"Orvel Wallpaper local media","type":"stdio","path":")";
  text += path;
  text += R"(","allowed_origins":[")";
  text += web_audio_origin();
  text += R"("]})";
  return text;
}

}  // namespace orvel
