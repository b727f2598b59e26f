// ASCII in the programs' text: build settings, host names, version texts and file
// extensions, whose letters compare without regard to case only in the ASCII range.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

// Build settings, host names and version texts are ASCII by the time the programs show
// or send them, so each byte becomes one UTF-16 unit (a stray byte above 0x7F keeps its
// Latin-1 value rather than turning negative).
inline std::wstring widen_ascii(std::string_view ascii) {
  std::wstring wide;
  wide.reserve(ascii.size());
  for (const char c : ascii) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

// A to Z become a to z; every other unit, ASCII or not, stays as it is.
template <typename Unit>
constexpr Unit ascii_lower(Unit c) {
  return c >= Unit('A') && c <= Unit('Z') ? static_cast<Unit>(c + ('a' - 'A')) : c;
}

}  // namespace orvel
