// The Library page's pack commands: import and export of ".orvel" packs through the
// common file dialogs, and the pack library combo box (id 118). A pack only ever
// changes the draft; the saved settings change when the user applies.
#pragma once

#include <string>

namespace orvel {

struct StudioApp;

// Loads the pack's visual part into the draft and every control; false, with the draft
// unchanged, for a file that is not a valid pack of 1..16384 bytes.
bool load_pack(StudioApp& app, const std::wstring& path);

// "Import wallpaper pack": the open dialog, then the pack into the draft and its pack
// text into the data folder's library (never over an existing file).
void import_pack(StudioApp& app);

// "Export draft pack": the validated draft's visual part to the file the save dialog
// names, replacing it atomically.
void export_pack(StudioApp& app);

// Rebuilds packPaths from both library folders and the combo box's items with them.
void refresh_pack_library(StudioApp& app);

// A selection change of the combo box loads the pack of that entry.
void load_selected_pack(StudioApp& app);

}  // namespace orvel
