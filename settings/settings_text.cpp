/*
 * Converts between the settings text and a WallpaperSettings record. parse_settings_ini first
 * checks the size, NUL bytes and the header line. It then passes each key line to apply_setting,
 * which looks the key up in the settings_keys table and range-tests the value, while a bitset
 * rejects any key seen twice. serialize_settings_ini walks the same table, so the table's order is
 * the output order.
 */
#include "settings/settings_text.h"

#include <bitset>
#include <charconv>

#include "settings/settings_keys.h"
#include "settings/text_blanks.h"

namespace orvel {
namespace {

// from_chars base 10: optional '-', digits, nothing left over, no overflow.
std::optional<std::int32_t> parse_int32(std::string_view s) {
  std::int32_t value = 0;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, value, 10);
  // A leading '+' or blank makes from_chars fail, since it reads neither, and a stop before the
  // end (as in "12x") also gives nothing.
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

constexpr std::string_view kLegacyDesktopKey = "Desktop";
// The legacy key's bit sits one past the table's last index, so it cannot share a bit with a table
// key.
constexpr std::size_t kLegacyDesktopSlot = kSettingKeyCount;

}  // namespace

void apply_setting(WallpaperSettings& settings, std::string_view key, std::int32_t value, bool& accepted) {
  const auto index = find_setting_key(key);
  if (!index) return;
  const SettingKey& k = settings_keys()[*index];
  // The range test is done on the unsigned form, so -1 becomes 4294967295 and passes only a range
  // whose max reaches that value.
  const auto v = static_cast<std::uint32_t>(value);
  if (v < k.min || v > k.max) return;
  k.set(settings, v);
  // accepted is only ever set here and never cleared, so the caller must start it at false.
  accepted = true;
}

std::optional<WallpaperSettings> parse_settings_ini(std::string_view text, bool acceptLegacyDesktop) {
  // Empty text, oversized text and text with any NUL byte are rejected before any line is read.
  if (text.empty() || text.size() > kMaxSettingsTextBytes) return std::nullopt;
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // A three-byte marker at the very start is dropped; a text that holds nothing else is rejected.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
    if (text.empty()) return std::nullopt;
  }

  // The header must be the first line and must end in LF, so a text holding only the header, with
  // no newline, fails; a CR before that LF is removed by the trim.
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string_view::npos || headerEnd == 0) return std::nullopt;
  if (trim_text_blanks(text.substr(0, headerEnd)) != kSettingsHeader) return std::nullopt;
  text.remove_prefix(headerEnd + 1);

  WallpaperSettings record;
  // One slot per table key plus one for the legacy key; a key may appear once.
  std::bitset<kSettingKeyCount + 1> seen;

  // Each pass cuts one line off the front; the last line may have no LF.
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view raw = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);

    const std::string_view line = trim_text_blanks(raw);
    // After trimming, blank lines and lines that start with '#' or ';' are skipped as comments.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;

    // The split is at the first '=', so "A=1=2" gives the value text "1=2", which parse_int32
    // rejects.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim_text_blanks(line.substr(0, eq));
    const std::string_view valueText = trim_text_blanks(line.substr(eq + 1));
    if (valueText.empty()) return std::nullopt;
    const auto value = parse_int32(valueText);
    if (!value) return std::nullopt;

    std::size_t slot = 0;
    // Desktop takes the extra slot only with acceptLegacyDesktop and a value of 0 or 1; otherwise
    // it goes through the table like any other key and fails unless the table has it.
    if (acceptLegacyDesktop && key == kLegacyDesktopKey && (*value == 0 || *value == 1)) {
      slot = kLegacyDesktopSlot;
    } else {
      bool accepted = false;
      apply_setting(record, key, *value, accepted);
      if (!accepted) return std::nullopt;
      // accepted being true means the lookup found the key, so this optional holds a value.
      slot = *find_setting_key(key);
    }
    // A second appearance of a key rejects the text, even when it repeats the same value.
    if (seen.test(slot)) return std::nullopt;
    seen.set(slot);
  }

  // Style is the one key that must be present; the other fields may keep their defaults, and the
  // finished record must then pass the cross-field rules.
  if (!seen.test(*find_setting_key("Style"))) return std::nullopt;
  if (!cross_field_rules_hold(record)) return std::nullopt;
  return record;
}

void serialize_settings_ini(const WallpaperSettings& settings, std::string& out, bool includeSystemKeys,
                            bool includeStyleKeys) {
  char digits[16];
  // Lines follow the table order; a key whose group is neither System nor Style is always written.
  for (const SettingKey& k : settings_keys()) {
    if (k.group == KeyGroup::System && !includeSystemKeys) continue;
    if (k.group == KeyGroup::Style && !includeStyleKeys) continue;
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, k.get(settings));
    (void)ec;  // a 32-bit value always fits
    out.append(k.name);
    out.push_back('=');
    out.append(digits, end);
    out.append("\r\n");
  }
}

}  // namespace orvel
