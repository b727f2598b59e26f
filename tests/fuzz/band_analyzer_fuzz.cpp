// Captured samples come from another process and may be anything a float can hold.
// Every level the analyzer writes must stay a number in 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "music/band_analyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static orvel::SpectrumAnalyzer analyzer;  // too large for a comfortable stack frame
  analyzer.init(44100);
  // The input is a repeating pattern of stereo frames, run long enough for a few analyses.
  const std::size_t frameCount = size / 8;
  if (frameCount == 0) return 0;
  orvel::BandLevels out{};
  for (std::size_t n = 0; n < orvel::SpectrumAnalyzer::kSize + 3 * orvel::SpectrumAnalyzer::kHop; ++n) {
    float frame[2];
    std::memcpy(frame, data + (n % frameCount) * 8, sizeof frame);
    if (!analyzer.push(frame[0], frame[1], out)) continue;
    for (const float level : out) {
      if (!(level >= 0.0f && level <= 1.0f)) std::abort();
    }
  }
  return 0;
}
