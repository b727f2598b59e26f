// Any accepted text must give a record that obeys the ranges and cross-field rules
// and survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/settings_keys.h"
#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const bool legacy : {false, true}) {
    const auto parsed = orvel::parse_settings_ini(text, legacy);
    if (!parsed) continue;
    if (!orvel::cross_field_rules_hold(*parsed)) std::abort();
    for (const orvel::SettingKey& k : orvel::settings_keys()) {
      const std::uint32_t v = k.get(*parsed);
      if (v < k.min || v > k.max) std::abort();
    }
    std::string again = "[Orvel]\r\n";
    orvel::serialize_settings_ini(*parsed, again, true, true);
    const auto reparsed = orvel::parse_settings_ini(again, false);
    if (!reparsed) std::abort();
    for (const orvel::SettingKey& k : orvel::settings_keys()) {
      if (k.get(*reparsed) != k.get(*parsed)) std::abort();
    }
  }
  return 0;
}
