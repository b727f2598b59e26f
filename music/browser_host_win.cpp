/*
 * Runs the native-messaging host from start to end. It first checks that the extension started it,
 * that music consent is given and that both standard handles are pipes. It then finds the engine's
 * control window and reads the source message. A Hello goes to the engine as WM_COPYDATA, naming a
 * message-only window as the sender. After writing "ready" once, it forwards level messages until
 * input ends, a message fails to parse or the engine stops accepting. Every exit after an accepted
 * Hello sends a Bye.
 */
#include "music/browser_host.h"

#include <shellapi.h>

#include <optional>

#include "music/browser_host_protocol.h"
#include "settings/platform/owned.h"
#include "settings/process_helpers.h"
#include "settings/program_names.h"

namespace orvel {
namespace {

constexpr UINT kSendTimeoutMs = 500;

// The browser passes the extension's origin as the first argument after the program.
bool started_by_extension() {
  int count = 0;
  // count includes the program itself, so the origin needs at least two arguments.
  const win::UniqueArgv arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
  return arguments && count >= 2 && is_web_audio_origin(arguments.get()[1]);
}

// Standard input from a file or a console is not the browser: leave instead of waiting.
bool is_pipe(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace

bool read_host_message(HANDLE input, std::string& text) {
  return read_host_frame(
      [input](char* buffer, std::uint32_t size) -> std::uint32_t {
        DWORD read = 0;
        // A failed ReadFile reports 0 bytes, which transfer_all treats like the end of input.
        return ::ReadFile(input, buffer, size, &read, nullptr) ? read : 0;
      },
      text);
}

bool write_host_message(HANDLE output, std::string_view text) {
  return write_host_frame(
      [output](const char* bytes, std::uint32_t size) -> std::uint32_t {
        DWORD written = 0;
        return ::WriteFile(output, bytes, size, &written, nullptr) ? written : 0;
      },
      text);
}

std::uint32_t send_to_engine(HWND engine, HWND identity, const WebAudioPacket& packet) {
  WebAudioPacketBytes bytes = encode_web_audio_packet(packet);
  COPYDATASTRUCT data{};
  data.dwData = kWebAudioTag;
  data.cbData = static_cast<DWORD>(bytes.size());
  // bytes must outlive the send; the message is synchronous, so the local array is enough.
  data.lpData = bytes.data();
  DWORD_PTR reply = 0;
  // wParam names the identity window; a failed or timed-out send counts as a refusal.
  if (!::SendMessageTimeoutW(engine, WM_COPYDATA, reinterpret_cast<WPARAM>(identity), reinterpret_cast<LPARAM>(&data),
                             SMTO_BLOCK | SMTO_ABORTIFHUNG, kSendTimeoutMs, &reply))
    return 0;
  // Any reply other than 1 counts as a refusal.
  return reply == 1 ? 1 : 0;
}

int run_browser_host() {
  if (!started_by_extension()) return 1;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (!has_music_consent() || !is_pipe(input) || !is_pipe(output)) return 1;
  const HWND engine = ::FindWindowW(kControlWindowClass, nullptr);
  if (!engine) return 1;

  std::string text;
  if (!read_host_message(input, text)) return 1;
  const std::optional<std::uint8_t> source = parse_source_message(text);
  if (!source) return 1;

  // The engine learns the sender's process from this window.
  const win::UniqueWindow identity(
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  if (!identity) return 1;
  WebAudioPacket packet;
  packet.senderPid = ::GetCurrentProcessId();
  packet.kind = WebAudioKind::Hello;
  packet.source = *source;
  // A refused Hello exits with 1 and sends no Bye.
  if (send_to_engine(engine, identity.get(), packet) == 0) return 1;

  if (write_host_message(output, kReadyMessage)) {
    packet.kind = WebAudioKind::Levels;
    // The packet is reused, so each Levels message keeps the sender id and source of the Hello.
    while (read_host_message(input, text) && parse_levels_message(text, packet) &&
           send_to_engine(engine, identity.get(), packet) == 1) {
    }
  }
  packet.kind = WebAudioKind::Bye;
  (void)send_to_engine(engine, identity.get(), packet);
  return 0;
}

}  // namespace orvel
