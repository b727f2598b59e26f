// The signed update manifest "orvel-update-v1.txt" and release version numbers. The
// signature covers the manifest's exact bytes, so only one exact form is accepted.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// Ordered by major, then minor, then patch.
struct ReleaseVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  auto operator<=>(const ReleaseVersion&) const = default;
};

using Sha256Digest = std::array<std::uint8_t, 32>;

struct UpdateManifest {
  std::string versionText;  // the whole second line, "v" included: it goes into release URLs
  ReleaseVersion version;
  std::uint32_t patchSize = 0;
  Sha256Digest patchSha256{};
};

inline constexpr std::string_view kManifestId = "com.orvelwallpaper.windows/stable/x64/v1";
inline constexpr std::uint32_t kMaxPatchBytes = 33554432;  // 32 MiB

// The bytes before the next LF; the view moves past that LF. Without an LF: an empty
// line, and the view stays as it was.
[[nodiscard]] std::string_view take_line(std::string_view& bytes);

// X.Y.Z: three parts of 1 to 5 digits, below 65536, no leading zero but a lone "0".
[[nodiscard]] std::optional<ReleaseVersion> parse_release_version(std::string_view text);

// Exactly four LF-ended lines and nothing after them: the manifest id, "v" and a
// version, the patch size (1 to 8 digits, 1 to 32 MiB), and the patch's SHA-256 in 64
// lower-case hexadecimal digits.
[[nodiscard]] std::optional<UpdateManifest> parse_update_manifest(std::string_view bytes);

}  // namespace orvel
