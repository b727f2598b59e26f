/*
 * Checks the launch origin and parses the two kinds of incoming messages, each held to an exact
 * length and layout.
 */
#include "music/browser_host_protocol.h"

#include "settings/browser_host_manifest.h"

namespace orvel {
namespace {

constexpr std::size_t kSourceMessageBytes = 4;
// The opening quote and 'f', two digits per band, and the closing quote: 2 + 64 + 1 = 67 for 32
// bands.
constexpr std::size_t kLevelsMessageBytes = 2 + 2 * kBandCount + 1;

// Lower-case digits only: the extension sends nothing else.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool is_web_audio_origin(std::wstring_view argument) {
  const std::string_view origin = web_audio_origin();
  if (argument.size() != origin.size()) return false;
  for (std::size_t i = 0; i < origin.size(); ++i) {
    // Each narrow character is widened and compared exactly, so case differences fail.
    if (argument[i] != static_cast<wchar_t>(origin[i])) return false;
  }
  return true;
}

std::optional<std::uint8_t> parse_source_message(std::string_view text) {
  if (text.size() != kSourceMessageBytes || text[0] != '"' || text[1] != 'b' || text[3] != '"') return std::nullopt;
  if (text[2] < '1' || text[2] > '3') return std::nullopt;
  // For example "b2" gives 2.
  return static_cast<std::uint8_t>(text[2] - '0');
}

bool parse_levels_message(std::string_view text, WebAudioPacket& packet) {
  if (text.size() != kLevelsMessageBytes || text[0] != '"' || text[1] != 'f' || text.back() != '"') return false;
  for (std::size_t band = 0; band < kBandCount; ++band) {
    const int high = hex_digit(text[2 + 2 * band]);
    const int low = hex_digit(text[3 + 2 * band]);
    if (high < 0 || low < 0) return false;
    // For example "a3" gives 10 * 16 + 3 = 163.
    packet.levels[band] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace orvel
