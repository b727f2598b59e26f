// The cover of the song that plays: player kind, a small premultiplied BGRA image and
// its accent colour. Made once, complete, and then only shared as a pointer to const,
// so any thread may read it without a lock; a new cover is always a new object, and
// consumers learn of a change by comparing pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "music/player_kind.h"

namespace orvel {

struct Track {
  PlayerKind playerKind = PlayerKind::None;
  std::uint32_t width = 0;   // 0 when there are no pixels
  std::uint32_t height = 0;  // 0 when there are no pixels
  // Premultiplied BGRA, rows top-down with stride width * 4; empty when there is no cover.
  std::vector<std::uint8_t> pixels;
  // 0x00RRGGBB (red in bits 16-23, unlike the settings' COLORREF); 0 means none, as a
  // found colour is never 0.
  std::uint32_t accent = 0;

  [[nodiscard]] bool has_pixels() const noexcept { return !pixels.empty(); }
};

using TrackPtr = std::shared_ptr<const Track>;

// A track of the kind without a cover (the widget still shows the player).
[[nodiscard]] TrackPtr make_pixelless_track(PlayerKind kind);

// A cover track; the accent colour is taken from the pixels. The pixels must hold
// width * height * 4 bytes.
[[nodiscard]] TrackPtr make_cover_track(PlayerKind kind, std::uint32_t width, std::uint32_t height,
                                        std::vector<std::uint8_t> pixels);

// The cover's dominant saturated colour, as 0x00RRGGBB, or 0 when no pixel qualifies
// or the span holds fewer than width * height pixels. Samples every fourth pixel of
// every fourth row; skips transparent, dark and grey pixels; the 512-bin colour
// histogram's heaviest bin (lowest index on ties) gives its weighted mean colour.
[[nodiscard]] std::uint32_t cover_accent_color(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                               std::uint32_t height) noexcept;

}  // namespace orvel
