// Build settings, host names and version texts are ASCII by the time the programs show
// or send them, so each byte becomes one UTF-16 unit (a stray byte above 0x7F keeps its
// Latin-1 value rather than turning negative).
#pragma once

#include <string>
#include <string_view>

namespace orvel {

inline std::wstring widen_ascii(std::string_view ascii) {
  std::wstring wide;
  wide.reserve(ascii.size());
  for (const char c : ascii) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

}  // namespace orvel
