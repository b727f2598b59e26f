#include "studio/style_drafts.h"

#include "settings/settings_text.h"

namespace orvel {

StyleDraftSet::StyleDraftSet() {
  for (std::int32_t i = 0; i < kStyleCount; ++i) slots[i].look.Style = static_cast<std::uint32_t>(i);
}

StyleDraftSet StyleDraftSet::from_settings(const WallpaperSettings& settings) {
  StyleDraftSet drafts;
  drafts.currentStyle = static_cast<std::int32_t>(settings.look.Style);
  for (std::int32_t i = 0; i < kStyleCount; ++i) {
    drafts.slots[i] = visual_part(settings);
    drafts.slots[i].look.Style = static_cast<std::uint32_t>(i);
  }
  return drafts;
}

std::string serialize_pack_text(const VisualPart& visual) {
  // The serializer takes a whole record; only its visual part reaches the text.
  WallpaperSettings record;
  set_visual_part(record, visual);
  std::string text(kSettingsHeader);
  text.append("\r\n");
  serialize_settings_ini(record, text, false, !(visual.styleParams == StyleParameters{}));
  return text;
}

std::string serialize_style_drafts(const StyleDraftSet& drafts) {
  std::string text(kStyleDraftsMarker);
  text.push_back(static_cast<char>('0' + drafts.currentStyle));
  text.push_back('\n');
  for (const VisualPart& slot : drafts.slots) text.append(serialize_pack_text(slot));
  return text;
}

std::optional<StyleDraftSet> parse_style_drafts(std::string_view text) {
  if (text.size() > kMaxStyleDraftsFileBytes || !text.starts_with(kStyleDraftsMarker)) return std::nullopt;
  text.remove_prefix(kStyleDraftsMarker.size());
  // One digit and its LF; a CR, a second digit or a missing LF fails.
  if (text.size() < 2 || text[0] < '0' || text[0] > '5' || text[1] != '\n') return std::nullopt;

  StyleDraftSet drafts;
  drafts.currentStyle = text[0] - '0';
  text.remove_prefix(2);

  for (std::int32_t i = 0; i < kStyleCount; ++i) {
    if (!text.starts_with(kSettingsHeader)) return std::nullopt;
    // The section ends where the next header begins, wherever it lies in the bytes.
    const std::size_t end = text.find(kSettingsHeader, kSettingsHeader.size());
    const std::string_view section = text.substr(0, end);
    const auto parsed = parse_settings_ini(section, false);
    if (!parsed || parsed->look.Style != static_cast<std::uint32_t>(i)) return std::nullopt;
    drafts.slots[i] = visual_part(*parsed);
    text.remove_prefix(section.size());
  }
  if (!text.empty()) return std::nullopt;
  return drafts;
}

}  // namespace orvel
