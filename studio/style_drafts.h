// One remembered visual design per wallpaper style, the pack text that carries one
// design, and style-drafts.ini, which holds all six between runs of the studio.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

inline constexpr std::int32_t kStyleCount = 6;
inline constexpr std::size_t kMaxStyleDraftsFileBytes = 98432;
inline constexpr std::string_view kStyleDraftsMarker = "OrvelStyleDrafts=1\n";

struct StyleDraftSet {
  // Slot i holds the design last edited with Style i; its look.Style is always i.
  std::array<VisualPart, kStyleCount> slots;
  // The style whose slot last received the draft, 0..5.
  std::int32_t currentStyle = 0;

  // Default designs, each with its own Style, and current style 0.
  StyleDraftSet();

  // Every slot is the settings' visual part with its own Style; the current style is
  // the settings' Style.
  [[nodiscard]] static StyleDraftSet from_settings(const WallpaperSettings& settings);

  bool operator==(const StyleDraftSet&) const = default;
};

// "[Orvel]" CR LF and the key lines of the visual part, each ended by CR LF. The 22
// style parameters are written, all together, only when one of them is not at its
// default; a reader fills missing keys with the defaults, so both forms read back equal.
[[nodiscard]] std::string serialize_pack_text(const VisualPart& visual);

// The marker line and the current style's digit, each ended by LF alone, then the pack
// text of slots 0 to 5.
[[nodiscard]] std::string serialize_style_drafts(const StyleDraftSet& drafts);

// Accepts exactly the layout serialize_style_drafts writes, with sections in Style order
// 0..5, each a settings text without the legacy `Desktop` key; nothing after the sixth.
// Nothing for any other text.
[[nodiscard]] std::optional<StyleDraftSet> parse_style_drafts(std::string_view text);

}  // namespace orvel
