// A previous-background record from the data folder: whatever parses names no NUL and
// no line break in its path, and writing it again gives a record that parses the same.
// Input: one byte n, the monitor id as n UTF-16LE units, then the record's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/background_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t idUnits = data[0];
  if (size < 1 + 2 * idUnits) return 0;
  std::wstring id;
  for (std::size_t i = 0; i < idUnits; ++i)
    id.push_back(static_cast<wchar_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
  const std::string_view record(reinterpret_cast<const char*>(data) + 1 + 2 * idUnits, size - 1 - 2 * idUnits);

  const auto previous = orvel::parse_previous_record(record, id);
  if (!previous) return 0;
  if (previous->path.find(L'\0') != std::wstring::npos || previous->path.find(L'\n') != std::wstring::npos)
    std::abort();
  if (orvel::parse_previous_record(orvel::encode_previous_record(id, *previous), id) != previous) std::abort();
  return 0;
}
