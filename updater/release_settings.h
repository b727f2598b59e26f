// The build-time settings the updater works with. The shipped program links
// release_settings.cpp, which gives the values of orvel/build_config.h; a test build
// links a substitute with loopback hosts and a test key instead.
#pragma once

#include <array>
#include <string_view>

#include "orvel/build_config.h"

namespace orvel {

struct ReleaseSettings {
  std::string_view currentVersion;
  std::string_view releaseServiceHost;
  std::array<std::string_view, 2> releaseAssetHosts;  // where the release service's links lead
  std::string_view defaultReleaseRepository;          // owner/name
  std::string_view updateSigningKey;                  // Base64 DER SubjectPublicKeyInfo
};

inline constexpr ReleaseSettings kShippedReleaseSettings = {build::currentVersion, build::releaseServiceHost,
                                                            build::releaseAssetHosts, build::defaultReleaseRepository,
                                                            build::updateSigningKey};

// The values this program was built with.
[[nodiscard]] const ReleaseSettings& release_settings();

}  // namespace orvel
