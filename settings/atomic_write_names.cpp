/*
 * Recognises the temporaries of atomic writes by their names. temporary_path_for builds target +
 * "." + GUID + ".tmp", temporary_target takes a name apart only when it has exactly that form, and
 * is_own_leftover checks the recovered target against the names the writers use in each folder
 * part. The GUID must be in upper-case registry form, and a previous-record target must carry a
 * number written the way std::to_wstring writes it, so a file that merely looks like these names
 * is not claimed.
 */
#include "settings/atomic_write_names.h"

#include <algorithm>
#include <array>

#include "settings/data_folder_names.h"
#include "settings/pack_names.h"

namespace orvel {
namespace {

constexpr std::wstring_view kTemporaryExtension = L".tmp";
// 32 hexadecimal digits, 4 hyphens and 2 braces.
constexpr std::size_t kGuidChars = 38;

constexpr std::array<std::wstring_view, 7> kFixedDataFiles = {
    kSettingsFileName,   kStyleDraftsFileName, kUpdateHostFileName, kBrowserHostManifestName,
    kSavedInstallerName, kStillFileA,          kStillFileB,
};

constexpr bool is_upper_hex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }

// "{8-4-4-4-12}", as StringFromGUID2 writes it.
bool is_registry_guid(std::wstring_view text) {
  if (text.size() != kGuidChars || text.front() != L'{' || text.back() != L'}') return false;
  for (std::size_t i = 1; i + 1 < kGuidChars; ++i) {
    // After the opening brace at 0 come 8 digits at 1..8, a hyphen at 9, 4 digits at 10..13, a
    // hyphen at 14, then 15..18, 19, 20..23, 24, and 12 digits at 25..36.
    const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
    if (hyphen ? text[i] != L'-' : !is_upper_hex(text[i])) return false;
  }
  return true;
}

// The decimal form std::to_wstring gives a 64-bit number: no sign, no leading zero.
bool is_u64_decimal(std::wstring_view text) {
  // This is 2^64 - 1. Two digit strings of equal length compare as text in numeric order, so
  // "18446744073709551616" is refused.
  constexpr std::wstring_view kMax = L"18446744073709551615";
  if (text.empty() || text.size() > kMax.size()) return false;
  if (!std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) return false;
  // "0" alone passes, but "007" is not what std::to_wstring writes.
  if (text.size() > 1 && text.front() == L'0') return false;
  return text.size() < kMax.size() || text <= kMax;
}

bool is_previous_record_name(std::wstring_view name) {
  const std::wstring_view prefix = kPreviousRecordPrefix;
  const std::wstring_view extension = kPreviousRecordExtension;
  if (!name.starts_with(prefix) || !name.ends_with(extension)) return false;
  // Keeps the length subtraction below from wrapping whatever the prefix and extension are;
  // "previous-.txt" gets past this check but leaves an empty number, which is refused.
  if (name.size() < prefix.size() + extension.size()) return false;
  return is_u64_decimal(name.substr(prefix.size(), name.size() - prefix.size() - extension.size()));
}

bool is_previous_color_name(std::wstring_view name) {
  const std::wstring_view extension = kPreviousColorExtension;
  // A colour picture is named after its record, as in "previous-3.txt.bmp", so the record's own
  // rules are applied after stripping ".bmp".
  return name.ends_with(extension) && is_previous_record_name(name.substr(0, name.size() - extension.size()));
}

}  // namespace

std::wstring temporary_path_for(std::wstring_view target, std::wstring_view guidText) {
  std::wstring path(target);
  path += L'.';
  path += guidText;
  path += kTemporaryExtension;
  return path;
}

std::wstring_view temporary_target(std::wstring_view fileName) {
  // At least one character of target, then "." + GUID + ".tmp".
  constexpr std::size_t kSuffixChars = 1 + kGuidChars + kTemporaryExtension.size();
  // With kSuffixChars at 1 + 38 + 4 = 43, "settings.ini" plus its suffix is 55 units long and the
  // dot lands at 12. The ending is compared with regard to case, so ".TMP" is refused.
  if (fileName.size() <= kSuffixChars || !fileName.ends_with(kTemporaryExtension)) return {};
  const std::size_t dot = fileName.size() - kSuffixChars;
  // is_upper_hex refuses lower-case digits, so a lower-case GUID gives no target.
  if (fileName[dot] != L'.' || !is_registry_guid(fileName.substr(dot + 1, kGuidChars))) return {};
  return fileName.substr(0, dot);
}

bool is_own_leftover(DataFolderPart folder, std::wstring_view fileName) {
  const std::wstring_view target = temporary_target(fileName);
  if (target.empty()) return false;
  // Each folder part accepts only its own targets. A pack-library temporary counts when
  // has_import_extension accepts its target, and a value outside the enum falls through to false.
  switch (folder) {
    case DataFolderPart::Root:
      return std::find(kFixedDataFiles.begin(), kFixedDataFiles.end(), target) != kFixedDataFiles.end() ||
             is_previous_record_name(target) || is_previous_color_name(target);
    case DataFolderPart::PackLibrary:
      return has_import_extension(target);
  }
  return false;
}

}  // namespace orvel
