// Stands in for the desktop shell, whose windows Wine's desktop lacks: a full-screen
// "Progman" registered as the shell window, and the layer the engine hosts its surface
// in, shaped like the shell's own.
//   fake_shell LOG_FILE STOP_FILE TIMEOUT_MS [--composition] [--layer-from N]
// Window layout (default): Progman, a top-level WorkerW holding "SHELLDLL_DefView", and
// once the N-th (default first) 0x052C request arrives, an empty WorkerW right behind it.
// --composition: Progman itself carries WS_EX_NOREDIRECTIONBITMAP and holds the icon
// view; no WorkerW. After setting up it broadcasts "TaskbarCreated", as a starting shell
// does. It runs until STOP_FILE exists or the time is up; its windows go with it.
// Each line of LOG_FILE is "<tick> <event> ...":
//   ready                                   the layout is in place
//   request                                 a 0x052C request arrived at Progman
//   create <class> <extended style, hex>    a window of another process became a child
//   destroy <class>                         that child was destroyed
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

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
  UniqueWindow progman;
  UniqueWindow iconWorker;  // the top-level WorkerW that holds the icon view
  UniqueWindow iconView;
  UniqueWindow emptyWorker;
};

Shell shell;

void log_line(const char* format, ...) {
  std::fprintf(shell.log, "%llu ", static_cast<unsigned long long>(::GetTickCount64()));
  va_list args;
  va_start(args, format);
  std::vfprintf(shell.log, format, args);
  va_end(args);
  std::fputc('\n', shell.log);
  std::fflush(shell.log);
}

RECT screen() { return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}; }

HWND make_window(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, HWND parent, RECT r) {
  return ::CreateWindowExW(exStyle, className, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

void make_empty_worker() {
  shell.emptyWorker.reset(make_window(0, L"WorkerW", L"", WS_POPUP | WS_CLIPCHILDREN, nullptr, screen()));
  // Right behind the icon layer, as the shell places it, and never activated: an active
  // window would rise to the top.
  ::SetWindowPos(shell.emptyWorker.get(), shell.iconWorker.get(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void note_child(WPARAM wParam, LPARAM lParam) {
  const UINT event = LOWORD(wParam);
  if (event != WM_CREATE && event != WM_DESTROY) return;
  const HWND child = reinterpret_cast<HWND>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(child, &pid);
  if (pid == ::GetCurrentProcessId()) return;
  wchar_t name[256] = {};
  ::GetClassNameW(child, name, 256);
  if (event == WM_CREATE) {
    log_line("create %ls %08lx", name, static_cast<unsigned long>(::GetWindowLongPtrW(child, GWL_EXSTYLE)));
  } else {
    log_line("destroy %ls", name);
  }
}

LRESULT CALLBACK shell_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == kSpawnWorkerMessage && window == shell.progman.get()) {
    log_line("request");
    ++shell.requests;
    if (!shell.composition && !shell.emptyWorker && shell.requests >= shell.layerFrom) make_empty_worker();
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
  shell.progman.reset(make_window(progmanExStyle, L"Progman", L"Program Manager",
                                  WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, screen()));
  if (!shell.progman) return false;
  const RECT area = screen();
  if (shell.composition) {
    shell.iconView.reset(make_window(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, shell.progman.get(), area));
  } else {
    shell.iconWorker.reset(make_window(0, L"WorkerW", L"", WS_POPUP | WS_VISIBLE, nullptr, area));
    if (!shell.iconWorker) return false;
    shell.iconView.reset(make_window(0, L"SHELLDLL_DefView", L"", WS_CHILD | WS_VISIBLE, shell.iconWorker.get(), area));
    // The icon layer lies above Progman.
    ::SetWindowPos(shell.iconWorker.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (!shell.iconView) return false;
  // Not in the headers: the shell's own registration call, looked up where it lives.
  using SetShellWindowFn = BOOL(WINAPI*)(HWND);
  const auto setShellWindow = reinterpret_cast<SetShellWindowFn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SetShellWindow")));
  if (!setShellWindow || !setShellWindow(shell.progman.get())) return false;
  ::SetForegroundWindow(shell.progman.get());
  return true;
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
  shell.log = ::_wfopen(argv[1], L"a");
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
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  log_line("exit");
  std::fclose(shell.log);
  // The windows go with the process, as when the shell ends.
  ::ExitProcess(0);
}
