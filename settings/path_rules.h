// Path rules that need no file system: which paths the programs will touch at all,
// and the command lines they build from their own path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// Only absolute drive-letter paths ("C:\a\b") whose every component is a plain file
// name: no UNC or device paths, no empty, "." or ".." components, no trailing blank
// or dot, no reserved characters, no DOS device names such as NUL or COM1.
[[nodiscard]] bool is_valid_absolute_path(std::wstring_view path);

// The folder of a file path, up to and including its last "\" or "/"; empty when
// the path has no separator.
[[nodiscard]] std::wstring containing_folder(std::wstring_view path);

// The file name of a path: the text after its last "\" or "/".
[[nodiscard]] std::wstring_view file_name_of(std::wstring_view path);

// The path of name inside folder: folder, "\", name.
[[nodiscard]] std::wstring path_in(std::wstring_view folder, std::wstring_view name);

// The Run value's command line that starts the engine at sign-in: the quoted
// executable path and " --startup". Nothing when it would reach 260 characters.
[[nodiscard]] std::optional<std::wstring> startup_command(std::wstring_view exePath);

inline constexpr std::size_t kMaxStartupCommandChars = 259;

}  // namespace orvel
