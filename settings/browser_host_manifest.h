// What the browser reads to find the engine as the web-audio extension's native
// messaging host: the host's name, the extension's origin and the manifest text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::string_view kBrowserHostName = "com.orvelwallpaper.browser";

// "chrome-extension://<extension id>/", the only origin allowed to start the host.
[[nodiscard]] std::string_view web_audio_origin();

// The manifest: one compact JSON object (no blanks, no line end) naming the host, its
// stdio type, the engine's path (UTF-8, backslashes doubled) and the allowed origin.
// Nothing when the path holds a quotation mark or a control character, which would
// need escapes the path check never lets through.
[[nodiscard]] std::optional<std::string> browser_host_manifest(std::string_view utf8EnginePath);

}  // namespace orvel
