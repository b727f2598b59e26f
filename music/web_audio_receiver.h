// The engine's side of the web-audio bridge: which packets it takes from which sender,
// and what they do to the sender fields the engine keeps (webSenderWindow,
// webSenderPid, webTrack, webLevels, webPacketTick, webLevelsTick, read beside
// mediaRunning). Written against any record with those fields, so the rules run
// without windows; the system's answers about a sender come through WebSenderQueries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "music/track.h"
#include "music/web_audio_packet.h"

namespace orvel {

// Levels of one sender are applied at most this often.
inline constexpr std::uint64_t kWebAudioPacingMs = 12;
// A band above this makes the source audible; a byte of 1 (1/255) is not.
inline constexpr float kWebAudioLoudLevel = 0.004f;

template <typename Window>
struct WebSenderQueries {
  // The process that owns the window; 0 when it cannot be told.
  std::uint32_t (*window_process)(Window window);
  // Whether the process runs the engine's own executable.
  bool (*runs_engine_executable)(std::uint32_t pid);
  // The engine's own process id.
  std::uint32_t (*own_process)();
};

// Drops the registered sender; a browser host must greet the engine again.
template <typename Engine>
void forget_web_sender(Engine& engine) {
  engine.webSenderWindow = {};
  engine.webSenderPid = 0;
  engine.webTrack.reset();
  engine.webLevels = {};
  engine.webPacketTick = 0;
  engine.webLevelsTick = 0;
}

// Whether the engine accepts the packet of a WM_COPYDATA from sender (reply 1); a
// refused packet changes nothing. now is the tick count in milliseconds.
template <typename Engine, typename Window>
[[nodiscard]] bool receive_web_audio(Engine& engine, Window sender, std::uintptr_t tag, const void* data,
                                     std::size_t size, std::uint64_t now, const WebSenderQueries<Window>& queries) {
  if (sender == Window{} || !engine.mediaRunning) return false;
  const std::optional<WebAudioPacket> packet = decode_web_audio_packet(tag, data, size);
  if (!packet) return false;
  // The browser host is always another process. A packet naming the engine itself, by
  // its process id or its window, comes from a program posing as the engine.
  const std::uint32_t self = queries.own_process();
  const std::uint32_t owner = queries.window_process(sender);
  if (packet->senderPid == self || owner == self) return false;

  if (packet->kind == WebAudioKind::Hello) {
    // Only the engine's own executable, running as the browser host, may feed levels.
    if (owner != packet->senderPid) return false;
    if (!queries.runs_engine_executable(packet->senderPid)) return false;
    // Another host's hello always replaces the sender.
    forget_web_sender(engine);
    engine.webSenderWindow = sender;
    engine.webSenderPid = packet->senderPid;
    engine.webTrack = make_pixelless_track(static_cast<PlayerKind>(packet->source));
    engine.webPacketTick = now;
    return true;
  }

  const bool registered = engine.webTrack && sender == engine.webSenderWindow &&
                          packet->senderPid == engine.webSenderPid &&
                          engine.webTrack->playerKind == static_cast<PlayerKind>(packet->source);
  if (!registered) return false;
  if (packet->kind == WebAudioKind::Bye) {
    forget_web_sender(engine);
    return true;
  }
  // Accepted either way; a packet too soon after the last applied one is dropped.
  if (now - engine.webPacketTick < kWebAudioPacingMs) return true;
  engine.webPacketTick = now;
  float loudest = 0.0f;
  for (std::size_t i = 0; i < engine.webLevels.size(); ++i) {
    engine.webLevels[i] = static_cast<float>(packet->levels[i]) / 255.0f;
    loudest = std::max(loudest, engine.webLevels[i]);
  }
  if (loudest > kWebAudioLoudLevel) engine.webLevelsTick = now;
  return true;
}

}  // namespace orvel
