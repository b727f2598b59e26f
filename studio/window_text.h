// The whole text of a window or control, as GetWindowTextW copies it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace orvel {

inline std::wstring window_text(HWND window) {
  std::wstring text(static_cast<std::size_t>(std::max(0, ::GetWindowTextLengthW(window))) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(0, copied)));
  return text;
}

}  // namespace orvel
