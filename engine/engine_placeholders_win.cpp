// Minimal bodies for the pieces declared in engine_placeholders.h: every background pass
// fails and web audio is refused.
#include "engine/engine_placeholders.h"

#include <utility>

namespace orvel {

bool unregister_browser_host() { return false; }

int run_browser_host() { return 1; }

LRESULT on_web_audio_copydata(EngineApp&, HWND, const COPYDATASTRUCT*) { return 0; }

BackgroundManager::BackgroundManager(std::wstring dataFolder) : dataFolder_(std::move(dataFolder)) {}

void BackgroundManager::request_pass(std::uint8_t, const WallpaperSettings&, std::uint32_t) {
  status_.store(BackgroundPassStatus::Failed);
}

}  // namespace orvel
