// The platform of the engine's MediaWorker: capture on Core Audio, and the media
// sessions (for now none: every poll shows no player and no session manager).
#pragma once

#include "music/media_worker.h"

namespace orvel {

[[nodiscard]] MediaWorkerPlatform system_media_worker_platform();

}  // namespace orvel
