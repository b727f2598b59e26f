// The text after the program name in a command line, split the way the C runtime
// splits it for WinMain: a quoted or unquoted first word, then the blanks after it.
#pragma once

namespace orvel::test {

inline const wchar_t* command_tail(const wchar_t* commandLine) {
  const wchar_t* p = commandLine;
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p > L' ') ++p;
  }
  while (*p && *p <= L' ') ++p;
  return p;
}

}  // namespace orvel::test
