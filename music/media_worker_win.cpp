#include "music/media_worker_win.h"

#include "music/core_audio_seam_win.h"

namespace orvel {

MediaWorkerPlatform system_media_worker_platform() {
  return MediaWorkerPlatform{
      .capture = &core_audio_capture_thread,
      .captureContext = nullptr,
      .sessions = no_media_session_ops(),
  };
}

}  // namespace orvel
