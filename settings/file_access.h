// Every file the three programs read, write or delete goes through these helpers:
// the per-user data folder, the safe-path check, bounded reads that never follow a
// link, and atomic writes that a reader never sees half done.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The local application-data folder + "\OrvelWallpaperPublic", created when missing;
// empty on any failure.
[[nodiscard]] std::wstring data_folder_path();

// is_valid_absolute_path, on a fixed or removable drive, and every ancestor folder an
// existing folder that is no junction or link. The last component need not exist.
[[nodiscard]] bool is_safe_path(const std::wstring& path);

// is_safe_path, and the path names an existing entry that is neither a folder nor a
// junction or link.
[[nodiscard]] bool is_safe_plain_file(const std::wstring& path);

// Whether two paths name one file as the file system compares names: ordinal, without
// regard to letter case.
[[nodiscard]] bool same_path(std::wstring_view a, std::wstring_view b);

// The whole file when it is a safe, regular disk file of 1..maxBytes bytes. error gets
// 0 on success, ERROR_FILE_NOT_FOUND when the file is missing, ERROR_INVALID_DATA for
// every refusal of our own (a folder, a link, an empty or too large file, an unsafe
// path), else the error of the open (a sharing violation, say).
[[nodiscard]] std::optional<std::string> read_small_file(const std::wstring& path, DWORD maxBytes,
                                                         DWORD* error = nullptr);

// Removes path when it is a plain file on a safe path that nobody has open; anything
// else (a folder, a link, a file in use, an unsafe path) stays, without an error.
void remove_unopened_plain_file(const std::wstring& path);

// Writes a GUID-named temporary file beside the target and renames it over the target
// in one step; on failure the temporary file is removed and the target is as it was,
// and a writer ended before the rename leaves none either (only a power cut can).
// With replace clear an existing target is never overwritten.
[[nodiscard]] bool write_file_atomically(const std::wstring& path, std::string_view bytes, bool replace);

// Full path of the running executable; empty on failure.
[[nodiscard]] std::wstring module_path();

// The monitor's current display mode: width in the low 32 bits, height in the high.
[[nodiscard]] std::uint64_t display_pixels(HMONITOR monitor);

constexpr std::uint32_t display_width(std::uint64_t pixels) { return static_cast<std::uint32_t>(pixels); }
constexpr std::uint32_t display_height(std::uint64_t pixels) { return static_cast<std::uint32_t>(pixels >> 32); }

}  // namespace orvel
