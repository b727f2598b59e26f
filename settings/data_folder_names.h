// The names of what the three programs write in the data folder. Every writer takes its
// file's name from here, and the engine's start judges leftover temporaries by the same
// names (atomic_write_names.h), so a renamed file cannot leave its leftovers behind.
#pragma once

namespace orvel {

inline constexpr wchar_t kSettingsFileName[] = L"settings.ini";
inline constexpr wchar_t kStyleDraftsFileName[] = L"style-drafts.ini";
inline constexpr wchar_t kUpdateHostFileName[] = L"update-host.txt";
inline constexpr wchar_t kBrowserHostManifestName[] = L"OrvelBrowserHost.json";
inline constexpr wchar_t kSavedInstallerName[] = L"update-ready.exe";
inline constexpr wchar_t kStillFileA[] = L"wallpaper-a.bmp";
inline constexpr wchar_t kStillFileB[] = L"wallpaper-b.bmp";

// A monitor's previous-background record is "previous-" + a decimal number + ".txt"; the
// picture of a solid colour restored from it is the record's name + ".bmp".
inline constexpr wchar_t kPreviousRecordPrefix[] = L"previous-";
inline constexpr wchar_t kPreviousRecordExtension[] = L".txt";
inline constexpr wchar_t kPreviousColorExtension[] = L".bmp";

// The folder of imported wallpaper packs, also the name of the library beside the studio.
inline constexpr wchar_t kPackLibraryFolderName[] = L"Wallpapers";

}  // namespace orvel
