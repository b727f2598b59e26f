/*
 * Judges paths by their text alone: a drive letter, colon and backslash, then components without
 * reserved characters, trailing blanks or dots, or DOS device names. The other helpers split and
 * join paths at separators and build the quoted startup command within its length limit.
 */
#include "settings/path_rules.h"

#include <algorithm>
#include <array>

namespace orvel {
namespace {

constexpr bool is_ascii_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

constexpr wchar_t ascii_upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

constexpr bool is_reserved_char(wchar_t c) {
  return c < 0x20 || c == L':' || c == L'/' || c == L'?' || c == L'*' || c == L'<' || c == L'>' || c == L'|' ||
         c == L'"';
}

// Windows also counts the superscript digits one to three as port numbers.
constexpr bool is_port_digit(wchar_t c) { return (c >= L'1' && c <= L'9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

// Compared after ASCII uppercasing, so "nul" and "Con" match too.
constexpr std::array<std::wstring_view, 6> kDeviceStems = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};

bool is_device_name(std::wstring_view component) {
  // Only the part before the first dot counts, so "NUL.txt" and "com1.tar.gz" are device names; a
  // stem longer than seven characters, the length of CONOUT$, cannot match.
  const std::wstring_view stem = component.substr(0, component.find(L'.'));
  if (stem.size() > 7) return false;
  std::wstring upper(stem);
  std::transform(upper.begin(), upper.end(), upper.begin(), ascii_upper);
  if (std::find(kDeviceStems.begin(), kDeviceStems.end(), upper) != kDeviceStems.end()) return true;
  // COM or LPT plus one port digit, such as "LPT1" or "COM²"; "COM0" and "COM10" pass.
  return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) && is_port_digit(upper[3]);
}

bool is_valid_component(std::wstring_view component) {
  if (component.empty()) return false;
  // A trailing blank or dot rejects ".", ".." and names like "a." that Windows would trim.
  if (component.back() == L' ' || component.back() == L'.') return false;
  if (std::any_of(component.begin(), component.end(), is_reserved_char)) return false;
  return !is_device_name(component);
}

}  // namespace

bool is_valid_absolute_path(std::wstring_view path) {
  if (path.size() < 4 || !is_ascii_letter(path[0]) || path[1] != L':' || path[2] != L'\\') return false;
  std::wstring_view rest = path.substr(3);
  for (;;) {
    const std::size_t slash = rest.find(L'\\');
    // An empty component, as in "C:\a\\b" or after a trailing backslash, fails here.
    if (!is_valid_component(rest.substr(0, slash))) return false;
    if (slash == std::wstring_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

std::wstring containing_folder(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring_view::npos) return {};
  return std::wstring(path.substr(0, separator + 1));
}

std::wstring_view file_name_of(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring path_in(std::wstring_view folder, std::wstring_view name) {
  std::wstring path(folder);
  path += L'\\';
  path.append(name);
  return path;
}

std::optional<std::wstring> startup_command(std::wstring_view exePath) {
  std::wstring command = L"\"";
  command.append(exePath);
  command.append(L"\" --startup");
  // The quotes and " --startup" add twelve characters, so the executable path may have at most
  // 247.
  if (command.size() > kMaxStartupCommandChars) return std::nullopt;
  return command;
}

}  // namespace orvel
