// The engine executable as the web-audio extension's native-messaging host: started by
// the browser with the extension's origin, it forwards each message from standard input
// to the running engine's control window as a WebAudioPacket, and ends when either
// side stops. It opens no engine of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "music/web_audio_packet.h"

namespace orvel {

// The process's exit code: 1 when the engine never accepted the host (wrong origin, no
// music consent, standard handles that are not pipes, no engine, a bad first message,
// a refused hello), 0 after the bye.
[[nodiscard]] int run_browser_host();

// One frame of 1 to 80 bytes of text; false on a failed or empty read or a bad length.
[[nodiscard]] bool read_host_message(HANDLE input, std::string& text);
[[nodiscard]] bool write_host_message(HANDLE output, std::string_view text);

// The engine's reply to the packet: 1 accepted, 0 refused, failed or not answered
// within 500 ms.
[[nodiscard]] std::uint32_t send_to_engine(HWND engine, HWND identity, const WebAudioPacket& packet);

}  // namespace orvel
