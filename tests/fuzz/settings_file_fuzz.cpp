// Whatever bytes settings.ini holds, an accepted file gives a record inside every
// range and rule, and writing that record gives a file that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_file_format.h"
#include "settings/settings_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto record = orvel::decode_settings_file(bytes);
  if (!record) return 0;
  if (!orvel::cross_field_rules_hold(*record)) std::abort();
  for (const orvel::SettingKey& k : orvel::settings_keys()) {
    const std::uint32_t v = k.get(*record);
    if (v < k.min || v > k.max) std::abort();
  }
  const auto again = orvel::decode_settings_file(orvel::encode_settings_file(*record));
  if (!again) std::abort();
  for (const orvel::SettingKey& k : orvel::settings_keys()) {
    if (k.get(*again) != k.get(*record)) std::abort();
  }
  return 0;
}
