// The system's side of the background manager: the shell's desktop-wallpaper object,
// and the still frame drawn with Direct2D onto a WIC bitmap, all made on the worker's
// own single-threaded apartment.
#pragma once

#include "engine/background_manager.h"

namespace orvel {

[[nodiscard]] BackgroundPlatform system_background_platform();

}  // namespace orvel
