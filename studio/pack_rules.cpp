#include "studio/pack_rules.h"

#include <algorithm>

#include "settings/ascii_text.h"
#include "settings/settings_text.h"

namespace orvel {
std::optional<VisualPart> parse_pack(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxPackBytes) return std::nullopt;
  const auto parsed = parse_settings_ini(bytes, false);
  if (!parsed) return std::nullopt;
  return visual_part(*parsed);
}

std::wstring_view file_name_of(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::wstring_view extension_of(std::wstring_view fileName) {
  const std::size_t dot = fileName.rfind(L'.');
  if (dot == std::wstring_view::npos || dot == 0) return {};
  return fileName.substr(dot);
}

bool has_import_extension(std::wstring_view path) {
  const std::wstring_view extension = extension_of(file_name_of(path));
  return std::equal(extension.begin(), extension.end(), kPackExtension.begin(), kPackExtension.end(),
                    [](wchar_t a, wchar_t b) { return ascii_lower(a) == b; });
}

}  // namespace orvel
