/*
 * Loads and saves the style-drafts set in the data folder. Loading reads a size-capped byte buffer
 * and hands it to parse_style_drafts. Saving serializes the whole set and writes it in a single
 * call.
 */
#include "studio/style_drafts_files.h"

#include "settings/data_folder_names.h"
#include "settings/file_access.h"
#include "settings/path_rules.h"

namespace orvel {
namespace {

std::wstring style_drafts_path(const std::wstring& dataFolder) { return path_in(dataFolder, kStyleDraftsFileName); }

}  // namespace

std::optional<StyleDraftSet> load_style_drafts(const std::wstring& dataFolder) {
  if (dataFolder.empty()) return std::nullopt;
  const auto bytes = read_small_file(style_drafts_path(dataFolder), static_cast<DWORD>(kMaxStyleDraftsFileBytes));
  if (!bytes) return std::nullopt;
  return parse_style_drafts(*bytes);
}

StyleDraftsSave save_style_drafts(const std::wstring& dataFolder, const StyleDraftSet& drafts, bool dirty) {
  // Dirtiness is checked before the folder, so a clean set reports NothingToSave even when there
  // is no data folder.
  if (!dirty) return StyleDraftsSave::NothingToSave;
  if (dataFolder.empty()) return StyleDraftsSave::Failed;
  const bool written = write_file_atomically(style_drafts_path(dataFolder), serialize_style_drafts(drafts), true);
  return written ? StyleDraftsSave::Saved : StyleDraftsSave::Failed;
}

}  // namespace orvel
