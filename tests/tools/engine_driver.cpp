// Talks to a running engine from outside, as the studio and a second engine do.
//   engine_driver wait-window TIMEOUT_MS          exit 0 once the control window exists
//   engine_driver send MESSAGE_NAME WPARAM        prints the reply (low 32 bits, decimal)
//   engine_driver copydata-hello SOURCE           sends a web-audio hello, prints the reply
//   engine_driver close                           posts WM_CLOSE to the control window
//   engine_driver hold-mutex NAME STOP_FILE TIMEOUT_MS
//                                                 holds a named mutex until STOP_FILE exists
//   engine_driver dismiss-box CAPTION TIMEOUT_MS  prints a message box's text, then presses OK
// Exit codes: 0 done, 1 timed out, 2 usage, 3 no engine window, 4 the send failed.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "settings/platform/owned.h"

namespace {

constexpr wchar_t kControlWindowClass[] = L"OrvelWallpaperControls";
constexpr DWORD kPollMs = 50;
constexpr UINT kSendTimeoutMs = 2000;

unsigned long number(const wchar_t* text) { return std::wcstoul(text, nullptr, 10); }

// Calls ready() every few milliseconds until it holds or the time is up.
template <typename Ready>
bool poll(unsigned long timeoutMs, Ready ready) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (::GetTickCount64() >= end) return false;
    ::Sleep(kPollMs);
  }
}

HWND engine_window() { return ::FindWindowW(kControlWindowClass, nullptr); }

int print_reply(BOOL sent, DWORD_PTR reply) {
  if (!sent) {
    std::fprintf(stderr, "engine_driver: send failed (%lu)\n", ::GetLastError());
    return 4;
  }
  std::printf("%lu\n", static_cast<unsigned long>(reply & 0xFFFFFFFFu));
  return 0;
}

int send_registered(const wchar_t* name, WPARAM wParam) {
  const HWND engine = engine_window();
  if (!engine) return 3;
  const UINT message = ::RegisterWindowMessageW(name);
  DWORD_PTR reply = 0;
  const BOOL sent = ::SendMessageTimeoutW(engine, message, wParam, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &reply);
  return print_reply(sent, reply);
}

// The 40-byte web-audio packet: sender pid, kind, source, 32 level bytes, padding.
int send_hello(unsigned long source) {
  const HWND engine = engine_window();
  if (!engine) return 3;
  const orvel::win::UniqueWindow identity(
      ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  if (!identity) return 4;
  unsigned char packet[40] = {};
  const std::uint32_t pid = ::GetCurrentProcessId();
  std::memcpy(packet, &pid, sizeof(pid));
  packet[4] = 0;  // hello
  packet[5] = static_cast<unsigned char>(source);
  COPYDATASTRUCT data{};
  data.dwData = 0x4F574D31;  // "OWM1"
  data.cbData = sizeof(packet);
  data.lpData = packet;
  DWORD_PTR reply = 0;
  const BOOL sent = ::SendMessageTimeoutW(engine, WM_COPYDATA, reinterpret_cast<WPARAM>(identity.get()),
                                          reinterpret_cast<LPARAM>(&data), SMTO_BLOCK | SMTO_ABORTIFHUNG, 500, &reply);
  return print_reply(sent, reply);
}

int hold_mutex(const wchar_t* name, const wchar_t* stopFile, unsigned long timeoutMs) {
  const orvel::win::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name));
  if (!mutex) return 4;
  std::printf("held\n");
  std::fflush(stdout);
  return poll(timeoutMs, [&] { return ::GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES; }) ? 0 : 1;
}

int dismiss_box(const wchar_t* caption, unsigned long timeoutMs) {
  HWND box = nullptr;
  if (!poll(timeoutMs, [&] { return (box = ::FindWindowW(L"#32770", caption)) != nullptr; })) return 1;
  wchar_t text[512] = {};
  ::GetWindowTextW(::GetDlgItem(box, 0xFFFF), text, static_cast<int>(std::size(text)));
  std::printf("%ls\n", text);
  std::fflush(stdout);
  // Posted: the box runs its own modal loop.
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"wait-window" && argc == 3)
    return poll(number(argv[2]), [] { return engine_window() != nullptr; }) ? 0 : 1;
  if (command == L"send" && argc == 4) return send_registered(argv[2], number(argv[3]));
  if (command == L"copydata-hello" && argc == 3) return send_hello(number(argv[2]));
  if (command == L"close" && argc == 2) {
    const HWND engine = engine_window();
    if (!engine) return 3;
    return ::PostMessageW(engine, WM_CLOSE, 0, 0) ? 0 : 4;
  }
  if (command == L"hold-mutex" && argc == 5) return hold_mutex(argv[2], argv[3], number(argv[4]));
  if (command == L"dismiss-box" && argc == 4) return dismiss_box(argv[2], number(argv[3]));
  std::fputs("usage: engine_driver wait-window|send|copydata-hello|close|hold-mutex|dismiss-box ...\n", stderr);
  return 2;
}
