/*
 * Runs the Library page's pack commands on the Win32 side. The common open and save dialogs pick a
 * path, the pack reader and writer do the file work, and the results land in the draft, the
 * controls and the status line. Importing loads the pack first and only then copies it into the
 * data folder's library and rebuilds the combo box. The combo box's items stay in step with
 * app.packPaths by index, which is how a selection finds its file.
 */
#include "studio/studio_packs.h"

#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <optional>
#include <string_view>

#include "settings/file_access.h"
#include "studio/pack_library.h"
#include "studio/pack_library_files.h"
#include "studio/pack_rules.h"
#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/studio_pages.h"

namespace orvel {

namespace {

constexpr DWORD kFileNameChars = 32768;

// One description and pattern pair, each ended by a NUL, and the closing NUL.
std::wstring pack_filter() {
  std::wstring filter(kPackFilterName);
  filter.push_back(L'\0');
  filter.append(kPackFilterPattern);
  filter.push_back(L'\0');
  return filter;  // c_str() adds the final NUL
}

enum class PackDialog { Open, Save };

// The chosen path; nothing when the user cancelled or the dialog failed, which the
// studio does not report.
std::optional<std::wstring> ask_for_pack_path(const StudioApp& app, PackDialog kind) {
  // The buffer starts filled with NULs, so the dialog sees an empty name for Open, or the default
  // export name followed by NULs for Save.
  std::wstring path(kFileNameChars, L'\0');
  if (kind == PackDialog::Save) kPackExportFileName.copy(path.data(), kPackExportFileName.size());
  const std::wstring filter = pack_filter();
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = app.mainWindow;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kFileNameChars;
  BOOL chosen = FALSE;
  if (kind == PackDialog::Open) {
    // OFN_NODEREFERENCELINKS returns a shortcut's own path instead of its target's, and
    // OFN_NOCHANGEDIR leaves the process's current folder as it was.
    dialog.Flags = OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_NODEREFERENCELINKS;
    chosen = ::GetOpenFileNameW(&dialog);
  } else {
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    dialog.lpstrDefExt = L"orvel";
    chosen = ::GetSaveFileNameW(&dialog);
  }
  if (!chosen) return std::nullopt;
  // The dialog writes a NUL-terminated name into the fixed buffer, so the string is cut at that
  // NUL.
  path.resize(std::wcslen(path.c_str()));
  return path;
}

}  // namespace

bool load_pack(StudioApp& app, const std::wstring& path) {
  const std::optional<VisualPart> pack = read_pack(path);
  if (!pack) {
    show_status(app, std::wstring(kPackNotSupportedText));
    return false;
  }
  set_visual_part(app.draft, *pack);
  load_controls(app);
  show_status(app, std::wstring(kPackLoadedText));
  return true;
}

void import_pack(StudioApp& app) {
  const std::optional<std::wstring> path = ask_for_pack_path(app, PackDialog::Open);
  if (!path) return;
  if (!has_import_extension(*path)) {
    show_status(app, std::wstring(kPackWrongExtensionText));
    return;
  }
  // A failed load has already put its message in the status line. Without a data folder the pack
  // stays in the draft but is not kept in the library.
  if (!load_pack(app, *path) || app.dataFolder.empty()) return;
  // The library keeps the design as this studio writes it, not the file's own bytes.
  if (copy_pack_to_library(app.dataFolder, *path, visual_part(app.draft))) {
    refresh_pack_library(app);
  } else {
    show_status(app, std::wstring(kPackCopySkippedText));
  }
}

void export_pack(StudioApp& app) {
  // Export writes only a validated draft, so an invalid draft stops here before any dialog opens;
  // read_controls has already shown its message.
  if (!read_controls(app)) return;
  const std::optional<std::wstring> path = ask_for_pack_path(app, PackDialog::Save);
  if (!path) return;
  const bool written = write_pack(*path, visual_part(app.draft), true);
  show_status(app, std::wstring(written ? kPackExportedText : kPackExportFailedText));
}

void refresh_pack_library(StudioApp& app) {
  const HWND combo = ::GetDlgItem(app.mainWindow, kPackCombo);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // The paths are rebuilt after the items are cleared and each item is added in the same order, so
  // item k names packPaths[k].
  app.packPaths = build_pack_library(module_path(), app.dataFolder);
  for (const std::wstring& path : app.packPaths) {
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pack_list_name(path).c_str()));
  }
}

void load_selected_pack(StudioApp& app) {
  const int index = combo_selection(app, kPackCombo);
  // No selection (-1) or an index past the rebuilt path list does nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= app.packPaths.size()) return;
  (void)load_pack(app, app.packPaths[static_cast<std::size_t>(index)]);
}

}  // namespace orvel
