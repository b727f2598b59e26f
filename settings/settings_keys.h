// The key table: one row per settings key, in the order the text is written.
// Parsing, range checks and serialization all walk this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "settings/settings_record.h"

namespace orvel {

// Which serializer flag writes a key: core always, style and system on request.
enum class KeyGroup : std::uint8_t { Core, Style, System };

struct SettingKey {
  std::string_view name;
  KeyGroup group;
  std::uint32_t min;
  std::uint32_t max;
  std::uint32_t (*get)(const WallpaperSettings&);
  void (*set)(WallpaperSettings&, std::uint32_t);
};

inline constexpr std::size_t kSettingKeyCount = 104;

std::span<const SettingKey> settings_keys();

// Index into settings_keys() of the key spelled exactly so (case-sensitive).
std::optional<std::size_t> find_setting_key(std::string_view name);

}  // namespace orvel
