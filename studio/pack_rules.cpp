/*
 * Checks a pack's size and syntax and keeps only its visual part.
 */
#include "studio/pack_rules.h"

#include "settings/settings_text.h"

namespace orvel {
std::optional<VisualPart> parse_pack(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxPackBytes) return std::nullopt;
  // false parses without the legacy Desktop key.
  const auto parsed = parse_settings_ini(bytes, false);
  if (!parsed) return std::nullopt;
  return visual_part(*parsed);
}

}  // namespace orvel
