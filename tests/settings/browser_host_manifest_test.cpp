// The native-messaging host manifest, byte for byte.
#include "settings/browser_host_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "orvel/build_config.h"

namespace orvel {
namespace {

// The expected text is one line with no spaces between tokens; only backslashes are escaped by
// doubling, and the UTF-8 bytes of non-ASCII letters pass through unchanged.
TEST(BrowserHostManifest, IsOneCompactObjectWithTheUtf8PathsBackslashesDoubled) {
  // C:\Users\Zoë\Müsik 音楽\OrvelWallpaper.exe in UTF-8.
  const std::string path = "C:\\Users\\Zo\xC3\xAB\\M\xC3\xBCsik \xE9\x9F\xB3\xE6\xA5\xBD\\OrvelWallpaper.exe";
  const std::string expected =
      "{\"name\":\"com.orvelwallpaper.browser\",\"description\":\"Orvel Wallpaper local media\",\"type\":\"stdio\","
      "\"path\":\"C:\\\\Users\\\\Zo\xC3\xAB\\\\M\xC3\xBCsik \xE9\x9F\xB3\xE6\xA5\xBD\\\\OrvelWallpaper.exe\","
      "\"allowed_origins\":[\"chrome-extension://" +
      std::string(build::webAudioExtensionId) + "/\"]}";
  EXPECT_EQ(browser_host_manifest(path), expected);
}

// A quote, a newline or a NUL would need a JSON escape other than a doubled backslash, so the
// builder gives no manifest at all for such paths.
TEST(BrowserHostManifest, RefusesPathsThatWouldNeedOtherEscapes) {
  EXPECT_FALSE(browser_host_manifest("C:\\a\"b\\OrvelWallpaper.exe"));
  EXPECT_FALSE(browser_host_manifest("C:\\a\nb\\OrvelWallpaper.exe"));
  // The explicit length keeps the embedded NUL and the bytes after it; built from a plain char
  // pointer, the string would stop at the NUL.
  EXPECT_FALSE(browser_host_manifest(std::string("C:\\a\0b\\OrvelWallpaper.exe", 24)));
}

}  // namespace
}  // namespace orvel
