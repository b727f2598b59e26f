// Talks to a running engine from outside, as the studio and a second engine do.
//   engine_driver wait-window TIMEOUT_MS          exit 0 once the control window answers
//   engine_driver send MESSAGE_NAME WPARAM        prints the reply (low 32 bits, decimal),
//                                                 waiting as long as a busy engine needs
//   engine_driver ask MESSAGE_NAME WPARAM TIMEOUT_MS FLAGS TRIES
//                                                 asks as one of the engine's callers does:
//                                                 up to TRIES sends a second apart, each with
//                                                 the caller's time-out and flags (normal,
//                                                 block, abortifhung, joined by "+"); prints
//                                                 the first reply, exit 1 when no try got one
//   engine_driver copydata-hello SOURCE TIMEOUT_MS FLAGS TRIES
//                                                 a web-audio hello, asked the same way
//   engine_driver close                           posts WM_CLOSE to the control window
//   engine_driver hold-mutex NAME STOP_FILE TIMEOUT_MS
//                                                 holds a named mutex until STOP_FILE exists
//   engine_driver dismiss-box CAPTION TIMEOUT_MS [ok|cancel]
//                                                 prints a message box's text, then presses OK
//                                                 (or Cancel)
//   engine_driver wait-reply MESSAGE_NAME MASK VALUE TIMEOUT_MS
//                                                 asks until (reply & MASK) = VALUE, prints the
//                                                 reply and the milliseconds it took
//   engine_driver tray-click left|right           the notification icon's click callback
//   engine_driver menu-pick DOWNS TIMEOUT_MS      in the popup menu that opens: DOWNS times
//                                                 the down key from no selection, then enter
//   engine_driver set-stamp VALUE_NAME AGE_S      a REG_QWORD FILETIME AGE_S seconds ago (a
//                                                 negative age lies in the future) under
//                                                 HKCU\Software\OrvelWallpaper
//   engine_driver set-dword VALUE_NAME NUMBER     a REG_DWORD under HKCU\Software\OrvelWallpaper
//   engine_driver surface                         prints the engine's surface window: parent
//                                                 class, rectangle, visible, extended style
//   engine_driver hold-desktop TIMEOUT_MS         once the prefix's desktop is there, prints
//                                                 "held" and stays on it for TIMEOUT_MS
//   engine_driver serve                           runs the commands above read from standard
//                                                 input, one a line, each within the time the
//                                                 line gives it (see driver_support.h);
//                                                 hold-... are for their own processes
// Exit codes: 0 done, 1 timed out or not found, 2 usage, 3 no engine window, 4 the send failed.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <optional>
#include <string>

#include "settings/platform/owned.h"
#include "tests/tools/driver_support.h"

namespace {

using orvel::test::answers;
using orvel::test::number;
using orvel::test::send_within;
using orvel::test::wait_for;
using orvel::test::within_command;

constexpr wchar_t kControlWindowClass[] = L"OrvelWallpaperControls";
// Long, and without giving up on a thread Wine deems hung: on a loaded machine the
// engine can be busy drawing for seconds, and its answer is what a check of a value
// needs. Whether the engine answers its callers in time is asked with their budgets.
constexpr DWORD kSendTimeoutMs = 30000;
constexpr DWORD kAskGapMs = 1000;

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
  const bool sent = send_within(engine, message, wParam, 0, SMTO_NORMAL, kSendTimeoutMs, &reply);
  return print_reply(sent, reply);
}

// A caller's budget: each try one send with its time-out and flags, tries a second apart.
struct Budget {
  DWORD timeoutMs;
  UINT flags;
  unsigned long tries;
};

// Sends message as the budget allows until a try is answered; prints that reply. A try
// that the engine does not answer in the caller's time is what the caller sees as no
// engine. Each send has the caller's own time-out, never one cut to the command's: a
// send cut shorter would ask more of the engine than its caller does.
int ask_within(const Budget& budget, UINT message, WPARAM wParam, LPARAM lParam) {
  for (unsigned long attempt = 1; attempt <= budget.tries; ++attempt) {
    const HWND engine = engine_window();
    DWORD_PTR reply = 0;
    const ULONGLONG start = ::GetTickCount64();
    if (engine && within_command(budget.timeoutMs) == budget.timeoutMs &&
        ::SendMessageTimeoutW(engine, message, wParam, lParam, budget.flags, budget.timeoutMs, &reply) != 0) {
      std::fprintf(stderr, "engine_driver: answered at try %lu of %lu in %llu ms\n", attempt, budget.tries,
                   ::GetTickCount64() - start);
      return print_reply(true, reply);
    }
    std::fprintf(stderr, "engine_driver: try %lu of %lu not answered (%lu)\n", attempt, budget.tries,
                 engine ? ::GetLastError() : 0ul);
    if (attempt < budget.tries) ::Sleep(within_command(kAskGapMs));
  }
  return 1;
}

int ask(const wchar_t* name, WPARAM wParam, const Budget& budget) {
  return ask_within(budget, ::RegisterWindowMessageW(name), wParam, 0);
}

// The 40-byte web-audio packet: sender pid, kind, source, 32 level bytes, padding.
int send_hello(unsigned long source, const Budget& budget) {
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
  return ask_within(budget, WM_COPYDATA, reinterpret_cast<WPARAM>(identity.get()), reinterpret_cast<LPARAM>(&data));
}

std::optional<Budget> budget_of(wchar_t** argv) {
  const std::optional<UINT> flags = orvel::test::send_flags(argv[1]);
  if (!flags) return std::nullopt;
  return Budget{static_cast<DWORD>(number(argv[0])), *flags, number(argv[2])};
}

int hold_mutex(const wchar_t* name, const wchar_t* stopFile, unsigned long timeoutMs) {
  const orvel::win::UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, name));
  if (!mutex) return 4;
  std::printf("held\n");
  std::fflush(stdout);
  return wait_for([&] { return ::GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES; }, timeoutMs) ? 0 : 1;
}

int dismiss_box(const wchar_t* caption, unsigned long timeoutMs, WPARAM button) {
  HWND box = nullptr;
  // Visible only once its dialog set-up is done: the caption is set before the text.
  if (!wait_for([&] { return (box = ::FindWindowW(L"#32770", caption)) != nullptr && ::IsWindowVisible(box); },
                timeoutMs))
    return 1;
  wchar_t text[512] = {};
  ::GetWindowTextW(::GetDlgItem(box, 0xFFFF), text, static_cast<int>(std::size(text)));
  std::printf("%ls\n", text);
  std::fflush(stdout);
  // Posted: the box runs its own modal loop. Gone before we return, so that the next
  // dismiss-box finds the next box.
  ::PostMessageW(box, WM_COMMAND, button, 0);
  return wait_for([&] { return !::IsWindow(box); }, timeoutMs) ? 0 : 1;
}

int wait_reply(const wchar_t* name, unsigned long mask, unsigned long value, unsigned long timeoutMs) {
  const UINT message = ::RegisterWindowMessageW(name);
  const ULONGLONG start = ::GetTickCount64();
  DWORD_PTR reply = 0;
  const bool seen = wait_for(
      [&] {
        const HWND engine = engine_window();
        return engine && send_within(engine, message, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &reply) &&
               (reply & mask) == value;
      },
      timeoutMs);
  std::printf("%lu %llu\n", static_cast<unsigned long>(reply & 0xFFFFFFFFu), ::GetTickCount64() - start);
  return seen ? 0 : 1;
}

// Wine closes a desktop one second after the last program on it ends; a program that
// starts in that second finds the desktop going and can create no window. The scenarios
// hold the prefix's desktop while they run. Asking for the desktop window starts the
// shell process; when that takes Wine more than ten seconds the window is this thread's
// own, so only its presence is waited for.
int hold_desktop(unsigned long timeoutMs) {
  const bool ready = wait_for([] { return ::GetDesktopWindow() != nullptr; }, std::min(60000ul, timeoutMs));
  const orvel::win::UniqueWindow window(
      ready ? ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr) : nullptr);
  if (!window) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  (void)wait_for(
      [] {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        return false;
      },
      timeoutMs);
  return 0;
}

int tray_click(const std::wstring& button) {
  constexpr UINT kTrayCallbackMessage = WM_APP + 1;
  const HWND engine = engine_window();
  if (!engine) return 3;
  const LPARAM mouse = button == L"left" ? WM_LBUTTONUP : WM_RBUTTONUP;
  return ::PostMessageW(engine, kTrayCallbackMessage, 1, mouse) ? 0 : 4;
}

int menu_pick(unsigned long downs, unsigned long timeoutMs) {
  HWND menu = nullptr;
  if (!wait_for([&] { return (menu = ::FindWindowW(L"#32768", nullptr)) != nullptr; }, timeoutMs)) return 1;
  for (unsigned long i = 0; i < downs; ++i) ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  return 0;
}

template <typename Value>
int set_orvel_value(const wchar_t* valueName, DWORD type, const Value& value) {
  orvel::win::UniqueRegKey key;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
    return 4;
  return ::RegSetValueExW(key.get(), valueName, 0, type, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
                 ERROR_SUCCESS
             ? 0
             : 4;
}

int set_stamp(const wchar_t* valueName, long long ageSeconds) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const std::uint64_t stamp = ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                              static_cast<std::uint64_t>(ageSeconds * 10000000ll);
  return set_orvel_value(valueName, REG_QWORD, stamp);
}

BOOL CALLBACK find_surface_child(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  if (std::wcscmp(name, L"OrvelWallpaperSurface") != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

BOOL CALLBACK find_surface(HWND window, LPARAM found) {
  ::EnumChildWindows(window, find_surface_child, found);
  return *reinterpret_cast<HWND*>(found) ? FALSE : TRUE;
}

int print_surface() {
  HWND surface = nullptr;
  ::EnumWindows(find_surface, reinterpret_cast<LPARAM>(&surface));
  if (!surface) return 1;
  wchar_t parent[64] = {};
  ::GetClassNameW(::GetParent(surface), parent, static_cast<int>(std::size(parent)));
  RECT r{};
  ::GetWindowRect(surface, &r);
  std::printf("%ls %ld %ld %ld %ld %d %08lx\n", parent, r.left, r.top, r.right, r.bottom,
              ::IsWindowVisible(surface) ? 1 : 0,
              static_cast<unsigned long>(::GetWindowLongPtrW(surface, GWL_EXSTYLE)));
  return 0;
}

// One command: the arguments of a one-shot call, or one line of "serve".
int run(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"wait-window" && argc == 3)
    return wait_for([] { return answers(engine_window()); }, number(argv[2])) ? 0 : 1;
  if (command == L"send" && argc == 4) return send_registered(argv[2], number(argv[3]));
  if (command == L"ask" && argc == 7) {
    const std::optional<Budget> budget = budget_of(argv + 4);
    if (budget) return ask(argv[2], number(argv[3]), *budget);
  }
  if (command == L"copydata-hello" && argc == 6) {
    const std::optional<Budget> budget = budget_of(argv + 3);
    if (budget) return send_hello(number(argv[2]), *budget);
  }
  if (command == L"close" && argc == 2) {
    const HWND engine = engine_window();
    if (!engine) return 3;
    return ::PostMessageW(engine, WM_CLOSE, 0, 0) ? 0 : 4;
  }
  if (command == L"hold-mutex" && argc == 5) return hold_mutex(argv[2], argv[3], number(argv[4]));
  if (command == L"dismiss-box" && (argc == 4 || argc == 5)) {
    const bool cancel = argc == 5 && std::wstring(argv[4]) == L"cancel";
    return dismiss_box(argv[2], number(argv[3]), cancel ? IDCANCEL : IDOK);
  }
  if (command == L"wait-reply" && argc == 6)
    return wait_reply(argv[2], std::wcstoul(argv[3], nullptr, 0), std::wcstoul(argv[4], nullptr, 0), number(argv[5]));
  if (command == L"tray-click" && argc == 3) return tray_click(argv[2]);
  if (command == L"menu-pick" && argc == 4) return menu_pick(number(argv[2]), number(argv[3]));
  if (command == L"set-stamp" && argc == 4) return set_stamp(argv[2], std::wcstoll(argv[3], nullptr, 10));
  if (command == L"set-dword" && argc == 4)
    return set_orvel_value(argv[2], REG_DWORD, static_cast<DWORD>(number(argv[3])));
  if (command == L"surface" && argc == 2) return print_surface();
  if (command == L"hold-desktop" && argc == 3) return hold_desktop(number(argv[2]));
  std::fputs(
      "usage: engine_driver wait-window|send|ask|copydata-hello|close|hold-mutex|dismiss-box|wait-reply|tray-click|"
      "menu-pick|set-stamp|set-dword|surface|hold-desktop ...\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"serve") return orvel::test::serve(argv[0], run);
  return run(argc, argv);
}
