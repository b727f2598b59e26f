// The media-session source of the engine: Windows.Media.Control through the Windows
// Runtime's ABI, thumbnails read through a COM stream and decoded with the Windows
// Imaging Component.
#pragma once

#include <windows.h>

#include <hstring.h>

#include <cstdint>
#include <string>

#include "music/media_session_source.h"

namespace orvel {

[[nodiscard]] const MediaSessionSource& system_media_session_source();

// The runtime string's first maxUnits units, cleaned (clean_runtime_text); the string
// is deleted.
[[nodiscard]] std::wstring hstring_to_clean_wstring(HSTRING text, std::uint32_t maxUnits);

}  // namespace orvel
