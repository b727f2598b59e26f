// The four bytes the settings files treat as blank: space, TAB, LF and CR. Vertical
// tab, form feed and bytes above 0x7F are ordinary characters.
#pragma once

#include <string_view>

namespace orvel {

constexpr bool is_text_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view trim_text_blanks(std::string_view s) {
  while (!s.empty() && is_text_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_text_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace orvel
