/*
 * Pure helpers for the still background, none of which touch the shell. Monitor ids are turned
 * into UTF-16 code units before hashing or encoding, so record names and record bytes match
 * whatever the width of wchar_t. A record is written by encode_previous_record and read back by
 * parse_previous_record, which checks the record against the monitor id. fill_bmp32_header and
 * solid_color_bmp produce the top-down 32-bit BMP files. plan_monitor picks one step for each
 * monitor.
 */
#include "engine/background_rules.h"

#include <cmath>
#include <limits>

#include "render/level_shaping.h"
#include "settings/decimal_text.h"
#include "settings/utf16_units.h"

namespace orvel {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr char16_t kLineFeed = 0x000A;

// The text as UTF-16 code units, also where wchar_t holds whole code points.
std::u16string utf16_units(std::wstring_view text) {
  // Reserving text.size() is exact when there are no surrogate pairs; each code point above 0xFFFF
  // adds one more unit.
  std::u16string units;
  units.reserve(text.size());
  for (const wchar_t c : text) {
    const auto point = static_cast<std::uint32_t>(c);
    if (point > 0xFFFF) {
      // For example, U+1F600 gives v = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low
      // unit of 0xDC00 + 0x200 = 0xDE00.
      const std::uint32_t v = point - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(point));
    }
  }
  return units;
}

std::wstring wide_text(std::u16string_view units) {
  std::wstring text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Pairs are joined back into one code point only where wchar_t is wider than 16 bits.
    // Otherwise every unit, including a lone surrogate, is copied as it is.
    if constexpr (sizeof(wchar_t) > 2) {
      if (i + 1 < units.size() && is_high_surrogate(units[i]) && is_low_surrogate(units[i + 1])) {
        text.push_back(static_cast<wchar_t>(0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
        ++i;
        continue;
      }
    }
    text.push_back(static_cast<wchar_t>(units[i]));
  }
  return text;
}

void append_units_le(std::string& bytes, std::u16string_view units) {
  for (const char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
}

void put_u16(char* at, std::uint16_t v) {
  at[0] = static_cast<char>(v & 0xFF);
  at[1] = static_cast<char>(v >> 8);
}

void put_u32(char* at, std::uint32_t v) {
  // Little-endian, as BMP fields are: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint64_t monitor_id_hash(std::wstring_view monitorId) {
  std::uint64_t h = kFnvOffset;
  // The whole 16-bit unit is XORed in before the multiply, rather than each of its bytes
  // separately.
  for (const char16_t unit : utf16_units(monitorId)) h = (h ^ unit) * kFnvPrime;
  return h;
}

std::wstring previous_record_name(std::wstring_view monitorId) {
  return kPreviousRecordPrefix + std::to_wstring(monitor_id_hash(monitorId)) + kPreviousRecordExtension;
}

std::string encode_previous_record(std::wstring_view monitorId, const PreviousBackground& previous) {
  std::u16string units = utf16_units(monitorId);
  units.push_back(kLineFeed);
  units += utf16_units(previous.path);
  units.push_back(kLineFeed);
  // The decimal digits are ASCII, so widening each char gives the matching UTF-16 unit.
  for (const char c : std::to_string(previous.color)) units.push_back(static_cast<char16_t>(c));
  std::string bytes;
  append_units_le(bytes, units);
  return bytes;
}

std::optional<PreviousBackground> parse_previous_record(std::string_view bytes, std::wstring_view monitorId) {
  // An odd byte count cannot hold whole UTF-16LE units.
  if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    // A NUL unit makes the record invalid, so no embedded NUL can reach the returned path.
    if (units[i] == 0) return std::nullopt;
  }
  const std::u16string_view text(units);
  const std::size_t first = text.find(kLineFeed);
  // A record saved for a different monitor whose id hashes to the same file name fails here,
  // because the first line must equal the id.
  if (first == std::u16string_view::npos || text.substr(0, first) != utf16_units(monitorId)) return std::nullopt;
  const std::size_t second = text.find(kLineFeed, first + 1);
  if (second == std::u16string_view::npos) return std::nullopt;
  // The colour is everything after the second line feed.
  const std::optional<ColorRef> color = parse_decimal_u32(text.substr(second + 1));
  if (!color) return std::nullopt;
  // The path is the text between the two line feeds. An empty path is kept as empty, which stands
  // for a solid colour.
  return PreviousBackground{wide_text(text.substr(first + 1, second - first - 1)), *color};
}

bool fill_bmp32_header(std::span<char> file, std::uint32_t width, std::uint32_t height) {
  constexpr std::uint32_t kMaxSide = std::numeric_limits<std::int32_t>::max();
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
  const std::uint64_t size = bmp32_file_size(width, height);
  // The size check comes before any write, so a false result leaves file untouched.
  if (file.size() != size || size > std::numeric_limits<std::uint32_t>::max()) return false;
  char* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  put_u32(h + 2, static_cast<std::uint32_t>(size));
  put_u32(h + 6, 0);  // two reserved words
  put_u32(h + 10, static_cast<std::uint32_t>(kBmpHeaderBytes));
  put_u32(h + 14, 40);  // BITMAPINFOHEADER
  put_u32(h + 18, width);
  // A negative height: rows run top to bottom, as the renderer's bitmap holds them.
  put_u32(h + 22, static_cast<std::uint32_t>(-static_cast<std::int64_t>(height)));
  put_u16(h + 26, 1);
  put_u16(h + 28, 32);
  for (int offset = 30; offset < 54; offset += 4) put_u32(h + offset, 0);  // BI_RGB, sizes, resolution, colours
  return true;
}

std::string solid_color_bmp(ColorRef color) {
  // The file is 54 + 4 = 58 bytes. The header cannot fail for 1 x 1, so its result is dropped.
  std::string file(bmp32_file_size(1, 1), '\0');
  (void)fill_bmp32_header(file, 1, 1);
  // The one pixel is stored in B, G, R, A order, directly after the 54-byte header.
  file[54] = static_cast<char>(color_blue(color));
  file[55] = static_cast<char>(color_green(color));
  file[56] = static_cast<char>(color_red(color));
  file[57] = static_cast<char>(0xFF);
  return file;
}

BandLevels still_frame_levels(const ResponseSettings& response) {
  BandLevels raw{};
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float band = static_cast<float>(i);
    const float phase = i < 8 ? 7.056f : 4.368f;
    const float t1 = 0.5f + 0.5f * std::sin(-0.79f * band + phase);
    const float t2 = 0.5f + 0.5f * std::sin(0.54f * band + 2.688f);
    raw[i] = (0.23f * t2 + 0.53f * t1 * t1 + 0.2f) * (1.0f - 0.012f * band);
  }
  return shape_levels(raw, response);
}

MonitorPlan plan_monitor(bool enabled, bool primary, StillFile current) {
  if (enabled && primary) {
    // Moving to the file that is not shown changes the path handed to the shell: A becomes B, and
    // both B and None become A.
    const StillFile target = current == StillFile::A ? StillFile::B : StillFile::A;
    // The user's background is recorded only when the monitor shows neither engine file, so it is
    // never overwritten by an engine path.
    return {MonitorStep::SetStill, target, current == StillFile::None};
  }
  // A monitor that shows no engine file is the user's: left alone.
  const MonitorStep step = current == StillFile::None ? MonitorStep::Leave : MonitorStep::Restore;
  return {step, StillFile::None, false};
}

}  // namespace orvel
