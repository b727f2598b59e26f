// What the worker's session thread needs from the media sessions: one snapshot per
// poll, whether the session manager exists, and playback commands. The thread reaches
// them through a table of functions, so its loop runs against scripted sessions too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "music/sync_event.h"
#include "music/track.h"

namespace orvel {

enum class PlaybackCommand : std::uint32_t { Previous = 0, PlayPause = 1, Next = 2 };

// One poll's view of the chosen media session. Default-constructed it is the empty
// snapshot: nothing chosen.
struct MediaSnapshot {
  std::uint32_t kind = 0;  // PlayerKind
  std::wstring appId;
  std::shared_ptr<const Track> track;
  std::uint8_t playing = 0;
  std::uint8_t canPlayPause = 0;
  float progress = -1.0f;
  std::shared_ptr<const std::wstring> title;
  std::uint8_t canPrevious = 0;
  std::uint8_t canNext = 0;
  std::uint64_t token = 0;
};

// The session thread calls open once as it starts and close once as it ends, both on
// that thread; the other three only between them. `source` is handed to open, whose
// result is the context of the rest.
struct MediaSessionOps {
  void* (*open)(void* source);
  void (*close)(void* context);
  void (*poll)(void* context, MediaSnapshot& out, const SyncEvent& stop, bool showWidget, bool showTitle);
  bool (*available)(void* context);
  void (*execute)(void* context, std::uint64_t token, std::uint32_t command, bool playing);
  void* source;
};

}  // namespace orvel
