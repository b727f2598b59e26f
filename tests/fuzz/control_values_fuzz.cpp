// Whatever the controls hold (selections, check boxes, edit texts typed or pasted), a
// reading that succeeds gives a record the settings file accepts, which the controls
// then show and read back unchanged; and the edits' numbers are exactly the digit texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/decimal_text.h"
#include "settings/settings_keys.h"
#include "studio/control_values.h"

namespace {

// Digits only and no more than 2^32 - 1, by another way than the parser's.
bool is_number_text(const std::wstring& text) {
  if (text.empty()) return false;
  std::size_t first = text.find_first_not_of(L'0');
  if (first == std::wstring::npos) first = text.size() - 1;
  const std::wstring digits = text.substr(first);
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return false;
  }
  return digits.size() < 10 || (digits.size() == 10 && digits <= L"4294967295");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel;
  if (size < 8) return 0;
  ControlValues v = control_values_for(WallpaperSettings{});
  // Selections as a combo box reports them (none, or one of its items), one byte each;
  // the widget style is also checked against its range; then the check boxes.
  const auto pick = [](std::uint8_t byte, int items) { return static_cast<std::int32_t>(byte % (items + 1)) - 1; };
  v.style = pick(data[0], 6);
  v.colorMode = pick(data[1], 4);
  v.preset = pick(data[2], 5);
  v.direction = pick(data[3], 3);
  v.widgetStyle = static_cast<std::int8_t>(data[4]) % 5;
  const unsigned checks = data[5] | (data[6] << 8);
  for (std::size_t i = 0; i < v.checks.size(); ++i) v.checks[i] = (checks >> i) & 1;
  // Then edit texts: row number byte, then UTF-16 units up to a 0xFFFF unit.
  std::size_t at = 7;
  while (at < size) {
    const std::size_t row = data[at++] % kSliderCount;
    std::wstring text;
    while (at + 1 < size) {
      const wchar_t unit = static_cast<wchar_t>(data[at] | (data[at + 1] << 8));
      at += 2;
      if (unit == 0xFFFF) break;
      text.push_back(unit);
    }
    if (parse_decimal_u32(text).has_value() != is_number_text(text)) std::abort();
    v.values[row] = text;
  }

  const ControlReading r = read_control_values(v, WallpaperSettings{});
  if (!r.ok) {
    if (r.message.empty()) std::abort();
    return 0;
  }
  for (const SettingKey& k : settings_keys()) {
    const std::uint32_t value = k.get(r.draft);
    if (value < k.min || value > k.max) std::abort();
  }
  if (!cross_field_rules_hold(r.draft)) std::abort();
  const ControlReading again = read_control_values(control_values_for(r.draft), r.draft);
  if (!again.ok) std::abort();
  for (const SettingKey& k : settings_keys()) {
    if (k.get(again.draft) != k.get(r.draft)) std::abort();
  }
  return 0;
}
