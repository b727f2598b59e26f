#include "music/media_worker_win.h"

#include "music/core_audio_seam_win.h"
#include "music/media_sessions.h"
#include "music/media_sessions_win.h"

namespace orvel {

// Builds the system platform: Core Audio capture with a null context, and session ops built from
// the Windows source table; pollWait keeps wait_between_polls.
MediaWorkerPlatform system_media_worker_platform() {
  return MediaWorkerPlatform{
      .capture = &core_audio_capture_thread,
      .captureContext = nullptr,
      .sessions = media_session_ops(system_media_session_source()),
  };
}

}  // namespace orvel
