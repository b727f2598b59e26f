// The names of an atomic write's temporary files, and which of them in the data folder
// are leftovers of the programs' own writes. A write cut off before its rename by a power
// cut leaves its temporary beside the target, under a name nothing uses again (a writer
// that crashes or is ended leaves none, see write_file_atomically).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

// The temporary an atomic write of target makes: target + "." + the GUID in registry
// form + ".tmp". guidText is "{8-4-4-4-12}" in upper-case hexadecimal, as the system
// writes it.
[[nodiscard]] std::wstring temporary_path_for(std::wstring_view target, std::wstring_view guidText);

// The target name of a temporary of that exact form (a lower-case GUID or ".TMP" is not
// ours); empty for any other name.
[[nodiscard]] std::wstring_view temporary_target(std::wstring_view fileName);

enum class DataFolderPart : std::uint8_t {
  Root,         // the data folder itself
  PackLibrary,  // its "Wallpapers" folder of imported packs
};

// A temporary whose target is a file the programs write in that folder: in the data
// folder its fixed files, the previous-background records and their colour pictures; in
// the pack library an imported pack. Any other name, whatever its extension, is not ours.
[[nodiscard]] bool is_own_leftover(DataFolderPart folder, std::wstring_view fileName);

}  // namespace orvel
