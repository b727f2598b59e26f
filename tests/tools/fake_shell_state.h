// The state file of the desktop-wallpaper stand-in (fake_desktop_wallpaper.dll): the
// stand-in reads and rewrites it, tests write and read it. Tests register the stand-in
// in their own prefix under the desktop-wallpaper class id (kShellClassKey
// \InprocServer32, ThreadingModel Apartment) and name this file in the value
// FixtureState of kShellClassKey.
//
// UTF-8, one setting a line, fields separated by tabs:
//   colour  DECIMAL                              the solid background colour (COLORREF)
//   hang    1                                    every call writes FILE.hung and blocks
//                                                forever (a hung shell)
//   pause   CALL                                 each call of that name (GetWallpaper,
//                                                GetBackgroundColor, ...) writes
//                                                FILE.paused, then waits until
//                                                FILE.resume exists before it answers
//   monitor ID LEFT TOP RIGHT BOTTOM WALLPAPER   one monitor; WALLPAPER may be empty
// SetWallpaper rewrites the monitor's line and appends "set ID PATH" to FILE.log.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::test {

inline constexpr wchar_t kShellClassKey[] = L"Software\\Classes\\CLSID\\{C2CF3110-460E-4FC1-B9D0-8A1C0C9CC4BD}";

struct ShellMonitor {
  std::wstring id;
  RECT rect{};
  std::wstring wallpaper;
};

struct ShellState {
  COLORREF colour = 0;
  bool hang = false;
  std::wstring pause;  // the name of the call that waits, empty for none
  std::vector<ShellMonitor> monitors;
};

// The text's lines without their line ends.
inline std::vector<std::wstring> text_lines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

inline std::vector<std::wstring> tab_fields(std::wstring_view line) {
  std::vector<std::wstring> out(1);
  for (const wchar_t c : line) {
    if (c == L'\t')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

inline ShellState parse_shell_state(std::wstring_view text) {
  ShellState state;
  for (const std::wstring& line : text_lines(text)) {
    const std::vector<std::wstring> f = tab_fields(line);
    if (f[0] == L"colour" && f.size() >= 2) state.colour = std::wcstoul(f[1].c_str(), nullptr, 10);
    if (f[0] == L"hang" && f.size() >= 2) state.hang = f[1] == L"1";
    if (f[0] == L"pause" && f.size() >= 2) state.pause = f[1];
    if (f[0] == L"monitor" && f.size() >= 7) {
      state.monitors.push_back(
          ShellMonitor{f[1],
                       RECT{std::wcstol(f[2].c_str(), nullptr, 10), std::wcstol(f[3].c_str(), nullptr, 10),
                            std::wcstol(f[4].c_str(), nullptr, 10), std::wcstol(f[5].c_str(), nullptr, 10)},
                       f[6]});
    }
  }
  return state;
}

inline std::wstring format_shell_state(const ShellState& state) {
  std::wstring text = L"colour\t" + std::to_wstring(state.colour) + L"\n";
  if (state.hang) text += L"hang\t1\n";
  if (!state.pause.empty()) text += L"pause\t" + state.pause + L"\n";
  for (const ShellMonitor& m : state.monitors) {
    text += L"monitor\t" + m.id + L"\t" + std::to_wstring(m.rect.left) + L"\t" + std::to_wstring(m.rect.top) + L"\t" +
            std::to_wstring(m.rect.right) + L"\t" + std::to_wstring(m.rect.bottom) + L"\t" + m.wallpaper + L"\n";
  }
  return text;
}

}  // namespace orvel::test
