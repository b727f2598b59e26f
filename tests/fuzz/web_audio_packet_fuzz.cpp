// WM_COPYDATA payloads as any process could send them to the engine's control window:
// a decoded packet encodes back to the same 38 bytes, and the receiver, fed a stream
// of them from a registered host, keeps its levels in 0..1 and never registers a
// sender that failed its checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "music/band_levels.h"
#include "music/web_audio_receiver.h"

namespace {

struct Engine {
  std::uintptr_t webSenderWindow = 0;
  std::uint32_t webSenderPid = 0;
  std::shared_ptr<const orvel::Track> webTrack;
  orvel::BandLevels webLevels{};
  std::uint64_t webPacketTick = 0;
  std::uint64_t webLevelsTick = 0;
  std::uint8_t mediaRunning = 1;
};

// Window w belongs to process w; only odd processes run the engine's executable, and
// process 3 is the engine itself.
constexpr std::uint32_t kEnginePid = 3;
std::uint32_t window_process(std::uintptr_t window) { return static_cast<std::uint32_t>(window); }
bool runs_engine_executable(std::uint32_t pid) { return pid % 2 == 1; }
std::uint32_t own_process() { return kEnginePid; }
constexpr orvel::WebSenderQueries<std::uintptr_t> kQueries{&window_process, &runs_engine_executable, &own_process};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kRecord = 2 + orvel::kWebAudioPacketBytes;  // window, tick step, packet
  Engine engine;
  std::uint64_t now = 1000;
  for (std::size_t at = 0; at + kRecord <= size; at += kRecord) {
    const std::uint8_t* record = data + at;
    const std::uintptr_t window = record[0] % 4;
    now += record[1];
    const std::uint8_t* bytes = record + 2;

    if (const auto packet = orvel::decode_web_audio_packet(orvel::kWebAudioTag, bytes, orvel::kWebAudioPacketBytes)) {
      const orvel::WebAudioPacketBytes again = orvel::encode_web_audio_packet(*packet);
      if (std::memcmp(again.data(), bytes, 38) != 0) std::abort();
    }
    const bool accepted = orvel::receive_web_audio(engine, window, orvel::kWebAudioTag, bytes,
                                                   orvel::kWebAudioPacketBytes, now, kQueries);
    if (engine.webTrack) {
      if (engine.webSenderWindow == 0 || engine.webSenderPid != engine.webSenderWindow) std::abort();
      if (!runs_engine_executable(engine.webSenderPid) || engine.webSenderPid == kEnginePid) std::abort();
    } else if (engine.webSenderWindow != 0 || engine.webLevelsTick != 0) {
      std::abort();
    }
    if (accepted && !engine.webTrack && bytes[4] != 2) std::abort();  // only a bye leaves no sender
    for (const float level : engine.webLevels) {
      if (!(level >= 0.0f && level <= 1.0f)) std::abort();
    }
  }
  return 0;
}
