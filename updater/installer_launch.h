// Starting the verified installer so that nothing can swap the file between its last
// check and its start.
#pragma once

#include <string>
#include <string_view>

#include "settings/file_access_seam.h"

namespace orvel {

// Opens the saved installer so that nobody else can write, rename or delete it, checks
// that it is a plain file holding exactly the verified bytes, and starts it as
// "<path>" /S without waiting. True when the process was created.
[[nodiscard]] bool launch_verified_patch(const std::wstring& savedPath, std::string_view verifiedBytes);

// The same with the file-system query given, for tests of what Wine cannot create.
[[nodiscard]] bool launch_verified_patch_with(const FileQueries& queries, const std::wstring& savedPath,
                                              std::string_view verifiedBytes);

}  // namespace orvel
