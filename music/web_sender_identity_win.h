// What the system says about the process behind a web-audio sender's window, for the
// engine's receiver.
#pragma once

#include <windows.h>

#include "music/web_audio_receiver.h"

namespace orvel {

[[nodiscard]] const WebSenderQueries<HWND>& system_web_sender_queries();

}  // namespace orvel
