// Stands in for the desktop shell, whose windows Wine's desktop lacks: a full-screen
// "Progman" registered as the shell window, and the layer the engine hosts its surface
// in, shaped like the shell's own.
//   fake_shell LOG_FILE STOP_FILE TIMEOUT_MS [--composition] [--layer-from N]
// Default (the WorkerW layer): until the N-th (default the first) 0x052C request arrives
// no window holds the icon view the engine looks for; then a top-level WorkerW holds
// "SHELLDLL_DefView" and, right behind it, the empty WorkerW hosts the wallpaper. The
// windows are made at the start, so that a request is answered at once however busy
// the machine: making top-level windows inside the handler took Wine seconds there.
// A request also waits in the queue until the shell takes it, which the sender's wait
// counts too: "layer" minus the request's <sent> is the most the sender can have
// waited for the answer. (Wine drops a sent request the shell has not taken when the
// sender's wait runs out, so such a request is never logged.)
// --composition (the Progman layer): Progman carries WS_EX_NOREDIRECTIONBITMAP and holds
// the icon view itself; requests are only noted.
// After setting up it broadcasts "TaskbarCreated", as a starting shell does. It runs
// until STOP_FILE exists or the time is up; its windows go with it, as when the shell
// ends. Each line of LOG_FILE is "<tick> <event>":
//   ready                                   Progman is the shell window
//   request <wParam> <lParam, hex> <sent>   a 0x052C request arrived at Progman; it was
//                                           sent after tick <sent>, when the shell last
//                                           looked at its queue without finding it
//   layer                                   the WorkerW layer was completed and the
//                                           request before it answered
//   create <class> <extended style, hex>    a window of another process became a child
//   destroy <class>                         that child was destroyed
//   failed <error>                          the layout could not be made
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <iterator>

#include "settings/platform/owned.h"

namespace {

using orvel::win::UniqueWindow;

constexpr UINT kSpawnWorkerMessage = 0x052C;
constexpr DWORD kPollMs = 50;

struct Shell {
  std::FILE* log = nullptr;
  unsigned long layerFrom = 1;
  unsigned long requests = 0;
  bool composition = false;
  // Ticks taken before the last two looks at the message queue. A message the earlier
  // look did not find was sent after its tick; the later look may have found it.
  ULONGLONG previousLook = 0;
  ULONGLONG currentLook = 0;
  UniqueWindow progman;
  UniqueWindow emptyWorker;
  UniqueWindow iconWorker;  // the top-level WorkerW that holds the icon view
  UniqueWindow iconView;
};

Shell shell;

void log_args(ULONGLONG tick, const char* format, va_list args) {
  std::fprintf(shell.log, "%llu ", static_cast<unsigned long long>(tick));
  std::vfprintf(shell.log, format, args);
  std::fputc('\n', shell.log);
  std::fflush(shell.log);
}

void log_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_args(::GetTickCount64(), format, args);
  va_end(args);
}

void log_line_at(ULONGLONG tick, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_args(tick, format, args);
  va_end(args);
}

RECT screen() { return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

HWND make_window(DWORD exStyle, const wchar_t* className, DWORD style, HWND parent) {
  const RECT r = screen();
  return ::CreateWindowExW(exStyle, className, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

// The empty WorkerW first, then the icon layer, which a new window tops: the z-order is
// never changed afterwards, because Wine moves a restacked window back to where its X
// window lies, on top. Until the layer is completed the icon view waits inside the
// empty WorkerW, after which no WorkerW lies, so the engine's search (the WorkerW after
// a window holding the icon view) finds nothing.
bool prepare_worker_layer() {
  shell.emptyWorker.reset(make_window(0, L"WorkerW", WS_POPUP | WS_CLIPCHILDREN, nullptr));
  shell.iconWorker.reset(make_window(0, L"WorkerW", WS_POPUP | WS_VISIBLE, nullptr));
  if (!shell.emptyWorker || !shell.iconWorker) return false;
  shell.iconView.reset(make_window(0, L"SHELLDLL_DefView", WS_CHILD | WS_VISIBLE, shell.emptyWorker.get()));
  ::SetWindowPos(shell.emptyWorker.get(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_SHOWWINDOW);
  return static_cast<bool>(shell.iconView);
}

// The layer is complete once the icon view has moved and the next WorkerW after its
// window is the empty one, as the engine's search expects.
bool complete_worker_layer() {
  return ::SetParent(shell.iconView.get(), shell.iconWorker.get()) != nullptr &&
         ::FindWindowExW(nullptr, shell.iconWorker.get(), L"WorkerW", nullptr) == shell.emptyWorker.get();
}

void note_child(WPARAM wParam, LPARAM lParam) {
  const UINT event = LOWORD(wParam);
  if (event != WM_CREATE && event != WM_DESTROY) return;
  const HWND child = reinterpret_cast<HWND>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(child, &pid);
  if (pid == ::GetCurrentProcessId()) return;
  wchar_t name[256] = {};
  ::GetClassNameW(child, name, static_cast<int>(std::size(name)));
  if (event == WM_CREATE) {
    log_line("create %ls %08lx", name, static_cast<unsigned long>(::GetWindowLongPtrW(child, GWL_EXSTYLE)));
  } else {
    log_line("destroy %ls", name);
  }
}

LRESULT CALLBACK shell_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == kSpawnWorkerMessage && window == shell.progman.get()) {
    const ULONGLONG arrived = ::GetTickCount64();
    const ULONGLONG sentAfter = shell.previousLook;
    const bool completes = !shell.composition && ++shell.requests == shell.layerFrom;
    const bool completed = completes && complete_worker_layer();
    const DWORD error = ::GetLastError();
    // Answered before anything is written, so that the sender waits no longer than it must.
    ::ReplyMessage(0);
    log_line_at(arrived, "request %llx %llx %llu", static_cast<unsigned long long>(wParam),
                static_cast<unsigned long long>(lParam), static_cast<unsigned long long>(sentAfter));
    if (completed) {
      log_line("layer");
    } else if (completes) {
      log_line("failed %lu", error);
    }
    return 0;
  }
  if (message == WM_PARENTNOTIFY) note_child(wParam, lParam);
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool register_class(const wchar_t* name) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = shell_window_proc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = name;
  return ::RegisterClassW(&wc) != 0;
}

bool set_up() {
  if (!register_class(L"Progman") || !register_class(L"WorkerW") || !register_class(L"SHELLDLL_DefView")) return false;
  const DWORD progmanExStyle = shell.composition ? WS_EX_NOREDIRECTIONBITMAP : 0;
  shell.progman.reset(make_window(progmanExStyle, L"Progman", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr));
  if (!shell.progman) return false;
  if (shell.composition) {
    shell.iconView.reset(make_window(0, L"SHELLDLL_DefView", WS_CHILD | WS_VISIBLE, shell.progman.get()));
    if (!shell.iconView) return false;
  } else if (!prepare_worker_layer()) {
    return false;
  }
  // Not in the headers: the shell's own registration call, looked up where it lives.
  using SetShellWindowFn = BOOL(WINAPI*)(HWND);
  const auto setShellWindow = reinterpret_cast<SetShellWindowFn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetShellWindow")));
  if (!setShellWindow || !setShellWindow(shell.progman.get())) return false;
  // The desktop is in front, as after a click on it.
  ::SetForegroundWindow(shell.progman.get());
  return true;
}

// Sent messages are handled inside PeekMessageW, which takes every one that waits before
// it returns, so each look is stamped before it starts.
bool next_message(MSG& msg) {
  shell.previousLook = shell.currentLook;
  shell.currentLook = ::GetTickCount64();
  return ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
}

bool stop_requested(const wchar_t* stopFile) { return ::GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fputs("usage: fake_shell LOG_FILE STOP_FILE TIMEOUT_MS [--composition] [--layer-from N]\n", stderr);
    return 2;
  }
  for (int i = 4; i < argc; ++i) {
    if (std::wcscmp(argv[i], L"--composition") == 0) {
      shell.composition = true;
    } else if (std::wcscmp(argv[i], L"--layer-from") == 0 && i + 1 < argc) {
      shell.layerFrom = std::wcstoul(argv[++i], nullptr, 10);
    } else {
      return 2;
    }
  }
  shell.log = ::_wfopen(argv[1], L"ab");
  if (!shell.log) return 3;
  if (!set_up()) {
    log_line("failed %lu", ::GetLastError());
    return 4;
  }
  ::PostMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  log_line("ready");

  const ULONGLONG end = ::GetTickCount64() + std::wcstoul(argv[3], nullptr, 10);
  while (!stop_requested(argv[2]) && ::GetTickCount64() < end) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
    MSG msg;
    while (next_message(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  log_line("exit");
  std::fclose(shell.log);
  // Without destroying anything: the windows go with the process.
  ::ExitProcess(0);
}
