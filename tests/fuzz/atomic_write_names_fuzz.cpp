// A file name listed in the data folder or its pack library: whatever counts as our
// leftover is exactly a temporary of its target, ".tmp" under an upper-case GUID, and is
// never a leftover in both folders at once.
// Input: the name as UTF-16LE units (an odd last byte is ignored).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/atomic_write_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring name;
  for (std::size_t i = 0; i + 1 < size; i += 2) name.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));

  const bool inRoot = orvel::is_own_leftover(orvel::DataFolderPart::Root, name);
  const bool inLibrary = orvel::is_own_leftover(orvel::DataFolderPart::PackLibrary, name);
  if (inRoot && inLibrary) std::abort();
  const std::wstring_view target = orvel::temporary_target(name);
  if ((inRoot || inLibrary) && target.empty()) std::abort();
  if (target.empty()) return 0;
  const std::wstring_view guid = std::wstring_view(name).substr(target.size() + 1, 38);
  if (orvel::temporary_path_for(target, guid) != name) std::abort();
  for (const wchar_t c : guid) {
    if (c >= L'a' && c <= L'z') std::abort();
  }
  return 0;
}
