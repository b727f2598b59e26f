// Minimal body for the piece declared in engine_placeholders.h: every background pass
// fails.
#include "engine/engine_placeholders.h"

#include <utility>

namespace orvel {

BackgroundManager::BackgroundManager(std::wstring dataFolder) : dataFolder_(std::move(dataFolder)) {}

void BackgroundManager::request_pass(std::uint8_t, const WallpaperSettings&, std::uint32_t) {
  status_.store(BackgroundPassStatus::Failed);
}

}  // namespace orvel
