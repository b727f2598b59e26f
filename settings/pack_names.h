// The names of wallpaper packs (".orvel" files): which file names the studio's import
// takes, and so which names its copies in the data folder's pack library carry. The
// engine's start needs the same rule to know those copies' leftover temporaries.
#pragma once

#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::wstring_view kPackExtension = L".orvel";

// The extension of a file name: from its last dot, dot included; none (empty) when there
// is no dot or the only dot begins the name (".orvel" has none).
[[nodiscard]] std::wstring_view extension_of(std::wstring_view fileName);

// The import accepts ".orvel" in any letter case.
[[nodiscard]] bool has_import_extension(std::wstring_view path);

// The data folder's "Wallpapers", where imports are copied.
[[nodiscard]] std::wstring data_library_folder(std::wstring_view dataFolder);

}  // namespace orvel
