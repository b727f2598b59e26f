// The platform of the engine's MediaWorker: capture on Core Audio, media sessions on
// Windows.Media.Control.
#pragma once

#include "music/media_worker.h"

namespace orvel {

[[nodiscard]] MediaWorkerPlatform system_media_worker_platform();

}  // namespace orvel
