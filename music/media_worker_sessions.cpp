#include "music/media_worker_sessions.h"

namespace orvel {

// Builds a table that never reaches any session: a null context, the empty snapshot on every poll,
// no manager, and commands ignored.
MediaSessionOps no_media_session_ops() {
  return MediaSessionOps{
      .open = [](void*) -> void* { return nullptr; },
      .close = [](void*) {},
      .poll = [](void*, MediaSnapshot& out, const SyncEvent&, bool, bool) { out = MediaSnapshot{}; },
      .available = [](void*) { return false; },
      .execute = [](void*, std::uint64_t, std::uint32_t, bool) {},
      .source = nullptr,
  };
}

}  // namespace orvel
