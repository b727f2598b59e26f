// Looks at and works a running studio from outside, the way a user or an accessibility
// tool would: its windows by class, its controls by id.
//   studio_driver wait-window TIMEOUT_MS   exit 0 once a visible studio window answers
//   studio_driver count                    prints how many studio windows exist
//   studio_driver state                    prints "iconic foreground" as 0/1 flags
//   studio_driver client                   prints the client area on the screen: x y w h dpi
//   studio_driver frame                    prints the window's rectangle on the screen: x y w h
//   studio_driver rect ID                  prints a control's rectangle on the screen: x y w h
//   studio_driver minimize                 minimizes the studio window
//   studio_driver text ID                  prints a control's text
//   studio_driver type ID TEXT             selects an edit's text and types TEXT over it
//   studio_driver set-text ID TEXT         replaces a control's text, as a paste would
//   studio_driver sign-out-after-typing ID TEXT
//                                          types TEXT over an edit, then signs out at once:
//                                          WM_QUERYENDSESSION and WM_ENDSESSION to the studio
//                                          window, and its process is ended, as the system
//                                          ends it after WM_ENDSESSION
//   studio_driver click ID                 clicks a button
//   studio_driver command ID               sends the studio window a button's click command
//                                          directly, as if the button could be clicked
//   studio_driver select ID INDEX          chooses a combo box item and notifies the
//                                          studio window, as a user's choice does
//   studio_driver selection ID             prints a combo box's selection
//   studio_driver wait-text ID TEXT TIMEOUT_MS [FROM TO]
//                                          waits until a control shows TEXT; prints the
//                                          text last seen and the milliseconds waited.
//                                          With FROM and TO it first moves file FROM
//                                          over TO and counts from there
//   studio_driver enabled|visible|checked|slider ID
//                                          prints 1/0, or a trackbar's position
//   studio_driver identity                 prints the studio window's answer to WM_USER
//   studio_driver close                    posts WM_CLOSE to the studio window
//   studio_driver post-click ID            posts a click to a button (for one that opens a
//                                          modal window and so does not return at once)
//   studio_driver items ID                 prints a combo box's items, one per line
//   studio_driver picker COMMAND ...       any command above (and mouse) for the colour
//                                          picker instead of the studio window
//   studio_driver picker mouse down|move|up X Y
//                                          the left button at a point of the picker's client
//   studio_driver file-dialog PATH TIMEOUT_MS
//                                          prints the file name the open or save dialog
//                                          offers, types PATH over it and presses OK
//   studio_driver cancel-dialog TIMEOUT_MS cancels the file dialog and waits until it is gone
//   studio_driver answer-box yes|no|ok TIMEOUT_MS
//                                          prints a message box's text and answers it
//   studio_driver serve                    runs the commands above read from standard
//                                          input, one a line, each within the time the
//                                          line gives it (see driver_support.h)
// Exit codes: 0 done, 1 timed out, 2 usage, 3 no studio window, 4 no such control or the
// call failed.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/tools/driver_support.h"
#include "tests/tools/utf8_text.h"

namespace {

using orvel::test::answers;
using orvel::test::number;
using orvel::test::wait_for;
using orvel::test::within_command;

constexpr wchar_t kStudioWindowClass[] = L"OrvelWallpaperStudioWindow";
constexpr wchar_t kPickerWindowClass[] = L"OrvelColorPicker";
constexpr wchar_t kDialogClass[] = L"#32770";
// Long, and without giving up on a thread Wine deems hung: on a loaded machine the
// studio can be busy drawing for seconds, and a send given up on is handled later,
// after the check that followed it.
constexpr DWORD kSendTimeoutMs = 30000;
constexpr int kFileNameControl = 0x47c;  // the file dialogs' file-name box
constexpr int kMessageBoxText = 0xFFFF;

// The window the commands work on: the studio's, or the colour picker's after "picker".
const wchar_t* target_class = kStudioWindowClass;

HWND studio_window() { return ::FindWindowW(target_class, nullptr); }

// Sends and waits for the studio to handle it, never longer than the time-out or the
// time the command has.
bool send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* reply = nullptr) {
  DWORD_PTR ignored = 0;
  return orvel::test::send_within(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs,
                                  reply ? reply : &ignored);
}

BOOL CALLBACK count_studio(HWND window, LPARAM count) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (std::wcscmp(name, target_class) == 0) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// A visible dialog that holds the control: the file dialog (its file-name box) or a
// message box (its text).
struct DialogSearch {
  int control;
  HWND found;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<DialogSearch*>(search);
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wcscmp(name, kDialogClass) != 0 || !::IsWindowVisible(window)) return TRUE;
  if (!::GetDlgItem(window, s->control)) return TRUE;
  s->found = window;
  return FALSE;
}

HWND wait_for_dialog(int control, unsigned long timeoutMs) {
  DialogSearch search{control, nullptr};
  (void)wait_for(
      [&] {
        search.found = nullptr;
        ::EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

// Posted: the dialog runs its own modal loop.
int press_dialog_button(HWND dialog, WPARAM button, unsigned long timeoutMs) {
  if (!::PostMessageW(dialog, WM_COMMAND, button, 0)) return 4;
  return wait_for([&] { return !::IsWindow(dialog); }, timeoutMs) ? 0 : 1;
}

std::wstring text_of(HWND control) {
  DWORD_PTR length = 0;
  if (!send(control, WM_GETTEXTLENGTH, 0, 0, &length)) return {};
  // WM_GETTEXT copies across processes.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  send(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), &copied);
  text.resize(copied);
  return text;
}

// UTF-8, whatever the console's code page: the texts hold signs like "×".
void print_text(const std::wstring& text) {
  std::string bytes = orvel::test::to_utf8(text);
  bytes.push_back('\n');
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int print_flag(bool on) {
  std::printf("%d\n", on ? 1 : 0);
  return 0;
}

int with_control(const wchar_t* idText, int (*act)(HWND control, int argc, wchar_t** argv), int argc, wchar_t** argv) {
  const HWND studio = studio_window();
  if (!studio) return 3;
  const HWND control = ::GetDlgItem(studio, static_cast<int>(number(idText)));
  if (!control) return 4;
  return act(control, argc, argv);
}

int print_rect(HWND window, bool client) {
  RECT r{};
  POINT origin{0, 0};
  if (client) {
    ::GetClientRect(window, &r);
    ::ClientToScreen(window, &origin);
  } else {
    ::GetWindowRect(window, &r);
    origin = {r.left, r.top};
    r = {0, 0, r.right - r.left, r.bottom - r.top};
  }
  std::printf("%ld %ld %ld %ld", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
  if (client) std::printf(" %u", ::GetDpiForWindow(window));
  std::printf("\n");
  return 0;
}

int mouse(HWND window, const std::wstring& action, LPARAM point) {
  UINT message = 0;
  WPARAM keys = MK_LBUTTON;
  if (action == L"down") message = WM_LBUTTONDOWN;
  if (action == L"move") message = WM_MOUSEMOVE;
  if (action == L"up") {
    message = WM_LBUTTONUP;
    keys = 0;
  }
  if (!message) return 2;
  return send(window, message, keys, point) ? 0 : 4;
}

int print_items(HWND combo) {
  DWORD_PTR count = 0;
  if (!send(combo, CB_GETCOUNT, 0, 0, &count)) return 4;
  for (DWORD_PTR i = 0; i < count; ++i) {
    DWORD_PTR length = 0;
    if (!send(combo, CB_GETLBTEXTLEN, i, 0, &length)) return 4;
    std::wstring item(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()), &copied)) return 4;
    item.resize(copied);
    print_text(item);
  }
  return 0;
}

// Moves a file over another (replacing it) and waits for the text from that moment.
int wait_text(HWND control, const std::wstring& want, unsigned long timeoutMs, const wchar_t* from, const wchar_t* to) {
  if (from && !::MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING)) return 4;
  const ULONGLONG start = ::GetTickCount64();
  std::wstring seen;
  const bool shown = wait_for(
      [&] {
        seen = text_of(control);
        return seen == want;
      },
      timeoutMs);
  print_text(seen);
  std::printf("%llu\n", static_cast<unsigned long long>(::GetTickCount64() - start));
  return shown ? 0 : 1;
}

int notify_parent(HWND control, WORD code) {
  const HWND parent = ::GetParent(control);
  const WPARAM wParam = MAKEWPARAM(::GetDlgCtrlID(control), code);
  return send(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control)) ? 0 : 4;
}

int type_text(HWND edit, const std::wstring& text) {
  if (!send(edit, EM_SETSEL, 0, -1)) return 4;
  // Characters one by one, each handled (and its change notification with it) before
  // the next is sent.
  for (const wchar_t c : text) {
    if (!send(edit, WM_CHAR, c, 1)) return 4;
  }
  return 0;
}

// In one go, so that the end follows the edit closely. The studio's message loop still
// runs between these sends, so on a slow machine its save timer may write first.
int sign_out_after_typing(HWND edit, const std::wstring& text) {
  const HWND studio = ::GetParent(edit);
  DWORD processId = 0;
  ::GetWindowThreadProcessId(studio, &processId);
  const HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
  if (!process) return 4;
  DWORD_PTR agreed = 0;
  int result = type_text(edit, text);
  if (result == 0 && !(send(studio, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &agreed) && agreed != 0 &&
                       send(studio, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF))) {
    result = 4;
  }
  if (!::TerminateProcess(process, 0) ||
      ::WaitForSingleObject(process, within_command(kSendTimeoutMs)) != WAIT_OBJECT_0) {
    result = 4;
  }
  ::CloseHandle(process);
  return result;
}

// One command: the arguments of a one-shot call, or one line of "serve".
int run(int argc, wchar_t** argv) {
  target_class = kStudioWindowClass;
  if (argc > 1 && std::wstring(argv[1]) == L"picker") {
    target_class = kPickerWindowClass;
    --argc;
    ++argv;
  }
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"file-dialog" && argc == 4) {
    const HWND dialog = wait_for_dialog(kFileNameControl, number(argv[3]));
    if (!dialog) return 1;
    const HWND name = ::GetDlgItem(dialog, kFileNameControl);
    print_text(text_of(name));
    if (!send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[2]))) return 4;
    return ::PostMessageW(dialog, WM_COMMAND, IDOK, 0) ? 0 : 4;
  }
  if (command == L"cancel-dialog" && argc == 3) {
    const HWND dialog = wait_for_dialog(kFileNameControl, number(argv[2]));
    return dialog ? press_dialog_button(dialog, IDCANCEL, number(argv[2])) : 1;
  }
  if (command == L"answer-box" && argc == 4) {
    const HWND box = wait_for_dialog(kMessageBoxText, number(argv[3]));
    if (!box) return 1;
    print_text(text_of(::GetDlgItem(box, kMessageBoxText)));
    const std::wstring answer = argv[2];
    const WPARAM button = answer == L"yes" ? IDYES : answer == L"no" ? IDNO : IDOK;
    return press_dialog_button(box, button, number(argv[3]));
  }
  if (command == L"wait-window" && argc == 3) {
    return wait_for(
               [] {
                 const HWND studio = studio_window();
                 return studio && ::IsWindowVisible(studio) && answers(studio);
               },
               number(argv[2]))
               ? 0
               : 1;
  }
  if (command == L"count" && argc == 2) {
    int count = 0;
    ::EnumWindows(count_studio, reinterpret_cast<LPARAM>(&count));
    std::printf("%d\n", count);
    return 0;
  }
  const HWND studio = studio_window();
  if (command == L"state" && argc == 2) {
    if (!studio) return 3;
    std::printf("%d %d\n", ::IsIconic(studio) ? 1 : 0, ::GetForegroundWindow() == studio ? 1 : 0);
    return 0;
  }
  if (command == L"client" && argc == 2) return studio ? print_rect(studio, true) : 3;
  if (command == L"frame" && argc == 2) return studio ? print_rect(studio, false) : 3;
  if (command == L"minimize" && argc == 2) {
    if (!studio) return 3;
    ::ShowWindow(studio, SW_MINIMIZE);
    return wait_for([studio] { return ::IsIconic(studio) != 0; }, 5000) ? 0 : 1;
  }
  if (command == L"identity" && argc == 2) {
    DWORD_PTR reply = 0;
    if (!studio) return 3;
    if (!send(studio, WM_USER, 0, 0, &reply)) return 4;
    std::printf("%lu\n", static_cast<unsigned long>(reply & 0xFFFFFFFFu));
    return 0;
  }
  if (command == L"close" && argc == 2) {
    if (!studio) return 3;
    return ::PostMessageW(studio, WM_CLOSE, 0, 0) ? 0 : 4;
  }
  if (command == L"mouse" && argc == 5) {
    if (!studio) return 3;
    const auto x = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    const auto y = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
    return mouse(studio, argv[2], MAKELPARAM(x, y));
  }
  if (argc < 3) {
    std::fputs(
        "usage: studio_driver wait-window|count|state|client|frame|rect|minimize|text|type|set-text|"
        "click|post-click|command|select|selection|items|wait-text|enabled|visible|checked|slider|identity|"
        "close|file-dialog|cancel-dialog|answer-box|picker ...\n",
        stderr);
    return 2;
  }
  using Act = int (*)(HWND, int, wchar_t**);
  Act act = nullptr;
  if (command == L"rect" && argc == 3) act = [](HWND c, int, wchar_t**) { return print_rect(c, false); };
  if (command == L"text" && argc == 3) {
    act = [](HWND c, int, wchar_t**) {
      print_text(text_of(c));
      return 0;
    };
  }
  if (command == L"type" && argc == 4) act = [](HWND c, int, wchar_t** v) { return type_text(c, v[3]); };
  if (command == L"sign-out-after-typing" && argc == 4) {
    act = [](HWND c, int, wchar_t** v) { return sign_out_after_typing(c, v[3]); };
  }
  if (command == L"set-text" && argc == 4) {
    act = [](HWND c, int, wchar_t** v) { return send(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(v[3])) ? 0 : 4; };
  }
  if (command == L"click" && argc == 3) act = [](HWND c, int, wchar_t**) { return send(c, BM_CLICK, 0, 0) ? 0 : 4; };
  if (command == L"post-click" && argc == 3) {
    act = [](HWND c, int, wchar_t**) { return ::PostMessageW(c, BM_CLICK, 0, 0) ? 0 : 4; };
  }
  if (command == L"items" && argc == 3) act = [](HWND c, int, wchar_t**) { return print_items(c); };
  if (command == L"command" && argc == 3) act = [](HWND c, int, wchar_t**) { return notify_parent(c, BN_CLICKED); };
  if (command == L"select" && argc == 4) {
    act = [](HWND c, int, wchar_t** v) {
      // CB_SETCURSEL does not notify; a user's choice does.
      if (!send(c, CB_SETCURSEL, number(v[3]), 0)) return 4;
      return notify_parent(c, CBN_SELCHANGE);
    };
  }
  if (command == L"selection" && argc == 3) {
    act = [](HWND c, int, wchar_t**) {
      DWORD_PTR index = 0;
      if (!send(c, CB_GETCURSEL, 0, 0, &index)) return 4;
      std::printf("%ld\n", static_cast<long>(static_cast<LRESULT>(index)));
      return 0;
    };
  }
  if (command == L"wait-text" && (argc == 5 || argc == 7)) {
    act = [](HWND c, int n, wchar_t** v) {
      return wait_text(c, v[3], number(v[4]), n == 7 ? v[5] : nullptr, n == 7 ? v[6] : nullptr);
    };
  }
  if (command == L"enabled" && argc == 3) act = [](HWND c, int, wchar_t**) { return print_flag(::IsWindowEnabled(c)); };
  if (command == L"visible" && argc == 3) act = [](HWND c, int, wchar_t**) { return print_flag(::IsWindowVisible(c)); };
  if (command == L"checked" && argc == 3) {
    act = [](HWND c, int, wchar_t**) {
      DWORD_PTR state = 0;
      return send(c, BM_GETCHECK, 0, 0, &state) ? print_flag(state == BST_CHECKED) : 4;
    };
  }
  if (command == L"slider" && argc == 3) {
    act = [](HWND c, int, wchar_t**) {
      DWORD_PTR position = 0;
      if (!send(c, TBM_GETPOS, 0, 0, &position)) return 4;
      std::printf("%lu\n", static_cast<unsigned long>(position));
      return 0;
    };
  }
  if (!act) {
    std::fputs("studio_driver: unknown command or wrong arguments\n", stderr);
    return 2;
  }
  return with_control(argv[2], act, argc, argv);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Sizes and DPIs as the studio sees them, not scaled for a program unaware of DPI.
  if (!::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    (void)::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  }
  if (argc == 2 && std::wstring(argv[1]) == L"serve") return orvel::test::serve(argv[0], run);
  return run(argc, argv);
}
