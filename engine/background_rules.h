// The still background's plain logic and data: the hash that names a monitor's
// previous-background record, the record's text, the 32-bit BMP files, the fixed
// spectrum the still frame is drawn with, and what a pass does on each monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "music/band_levels.h"
#include "settings/data_folder_names.h"
#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::size_t kBmpHeaderBytes = 54;
// A record is a monitor id and a path: far below this.
inline constexpr std::uint32_t kMaxRecordBytes = 131072;

// FNV-1a 64 over the id's UTF-16 code units, each unit XORed in whole.
[[nodiscard]] std::uint64_t monitor_id_hash(std::wstring_view monitorId);

// "previous-" + the decimal hash of the id + ".txt".
[[nodiscard]] std::wstring previous_record_name(std::wstring_view monitorId);

struct PreviousBackground {
  std::wstring path;  // empty when the monitor showed a solid colour
  ColorRef color = 0;
  bool operator==(const PreviousBackground&) const = default;
};

// UTF-16LE without a byte-order mark: the id, LF, the path, LF, the colour in decimal.
[[nodiscard]] std::string encode_previous_record(std::wstring_view monitorId, const PreviousBackground& previous);

// The record of monitorId, or nothing when the bytes are not one: an odd byte count, no
// text, a NUL unit, a first line other than the id, no second line feed, or a colour
// that is not a decimal 32-bit number.
[[nodiscard]] std::optional<PreviousBackground> parse_previous_record(std::string_view bytes,
                                                                      std::wstring_view monitorId);

// 54 + 4 x width x height: a top-down 32-bit BMP with its pixels right after the header.
[[nodiscard]] constexpr std::uint64_t bmp32_file_size(std::uint32_t width, std::uint32_t height) {
  return kBmpHeaderBytes + 4ull * width * height;
}

// Writes the header into the first 54 bytes of file, whose length must be the file size
// of width x height (both 1..2^31-1); false, and nothing written, otherwise.
[[nodiscard]] bool fill_bmp32_header(std::span<char> file, std::uint32_t width, std::uint32_t height);

// A 1 x 1 BMP of the colour, opaque.
[[nodiscard]] std::string solid_color_bmp(ColorRef color);

// The one fixed spectrum every still frame shows, passed through the design's response
// (gate, sensitivity, gains) so the frame shows how the design reacts.
[[nodiscard]] BandLevels still_frame_levels(const ResponseSettings& response);

// Which of the engine's two files a monitor shows.
enum class StillFile : std::uint8_t { None, A, B };

enum class MonitorStep : std::uint8_t {
  Leave,     // not the primary monitor's set, and not showing an engine file
  SetStill,  // render target and set it
  Restore,   // put the recorded background back
};

struct MonitorPlan {
  MonitorStep step;
  StillFile target;     // SetStill: the file not shown now, so the path handed over changes
  bool recordPrevious;  // SetStill: the monitor shows the user's own background, remember it
  bool operator==(const MonitorPlan&) const = default;
};

// enabled: the pass sets the still frame; primary: the monitor's rectangle is the
// primary monitor's. Every other monitor that shows an engine file gets its own back.
[[nodiscard]] MonitorPlan plan_monitor(bool enabled, bool primary, StillFile current);

// The pass's outcome: a set pass needs the primary monitor set, both need every restore.
[[nodiscard]] constexpr bool pass_succeeded(bool enabled, bool setOk, bool allOk) {
  return enabled ? setOk && allOk : allOk;
}

}  // namespace orvel
