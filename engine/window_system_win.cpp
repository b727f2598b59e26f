/*
 * Supplies the Windows answers to the desktop layer's window queries. Each function wraps one
 * Win32 call, turns a WindowRef into an HWND with as_window, and ignores its leading void*
 * context. They are gathered into the constant kSystemOps table, which system_window_ops hands
 * out. monitor_rect stands apart and reads a monitor's bounds.
 */
#include "engine/window_system_win.h"

namespace orvel {

namespace {

// Asks Explorer for the WorkerW layer behind the icons; the reply carries nothing.
constexpr UINT kSpawnWorkerMessage = 0x052C;
constexpr WPARAM kSpawnWorkerWParam = 0x0D;
constexpr LPARAM kSpawnWorkerLParam = 1;
// SMTO_ABORTIFHUNG and this timeout cap how long the request can block the caller when Explorer is
// not responding.
constexpr UINT kSpawnWorkerTimeoutMs = 350;
// The longest class name Windows keeps.
constexpr int kClassNameCapacity = 257;

// A null className pointer is passed on as is; a null window name makes the match by class alone,
// and a null childAfter starts at the first child.
WindowRef find_window(void*, WindowRef parent, WindowRef childAfter, const wchar_t* className) {
  return ::FindWindowExW(as_window(parent), as_window(childAfter), className, nullptr);
}

// Lets a typed visitor and its state travel through EnumWindows' single LPARAM.
struct Enumeration {
  bool (*visit)(WindowRef window, void* state);
  void* state;
};

// Returning FALSE stops EnumWindows, so a visitor that returns false ends the enumeration early.
BOOL CALLBACK enumerate_one(HWND window, LPARAM enumeration) {
  const auto* e = reinterpret_cast<const Enumeration*>(enumeration);
  return e->visit(window, e->state) ? TRUE : FALSE;
}

void enumerate_top_level(void*, bool (*visit)(WindowRef window, void* state), void* state) {
  // e can live on the stack because EnumWindows makes every callback before it returns.
  Enumeration e{visit, state};
  ::EnumWindows(enumerate_one, reinterpret_cast<LPARAM>(&e));
}

void request_worker_layer(void*, WindowRef progman) {
  // The call's result and the reply are discarded; nothing depends on whether Explorer answered.
  DWORD_PTR reply = 0;
  (void)::SendMessageTimeoutW(as_window(progman), kSpawnWorkerMessage, kSpawnWorkerWParam, kSpawnWorkerLParam,
                              SMTO_ABORTIFHUNG, kSpawnWorkerTimeoutMs, &reply);
}

std::uint32_t extended_style(void*, WindowRef window) {
  // The extended style is read as a LONG_PTR and narrowed to its low 32 bits.
  return static_cast<std::uint32_t>(::GetWindowLongPtrW(as_window(window), GWL_EXSTYLE));
}

std::wstring class_name(void*, WindowRef window) {
  // The buffer is zeroed, and a failed call returns 0, so a window that cannot be read gives an
  // empty name; length excludes the terminator.
  wchar_t name[kClassNameCapacity] = {};
  const int length = ::GetClassNameW(as_window(window), name, kClassNameCapacity);
  return std::wstring(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

WindowRef foreground_window(void*) { return ::GetForegroundWindow(); }

WindowRef shell_window(void*) { return ::GetShellWindow(); }

std::uint32_t process_id(void*, WindowRef window) {
  // pid starts at 0, so 0 is returned whenever the call does not write it.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(as_window(window), &pid);
  return pid;
}

bool is_visible(void*, WindowRef window) { return ::IsWindowVisible(as_window(window)) != 0; }

bool is_minimised(void*, WindowRef window) { return ::IsIconic(as_window(window)) != 0; }

std::optional<ScreenRect> window_rect(void*, WindowRef window) {
  RECT r{};
  // nullopt when the window cannot be read, for example after it has been destroyed.
  if (!::GetWindowRect(as_window(window), &r)) return std::nullopt;
  return screen_rect(r);
}

// Every context argument is ignored, so the context stays null.
constexpr WindowSystemOps kSystemOps = {
    .context = nullptr,
    .find_window = find_window,
    .enumerate_top_level = enumerate_top_level,
    .request_worker_layer = request_worker_layer,
    .extended_style = extended_style,
    .class_name = class_name,
    .foreground_window = foreground_window,
    .shell_window = shell_window,
    .process_id = process_id,
    .is_visible = is_visible,
    .is_minimised = is_minimised,
    .window_rect = window_rect,
};

}  // namespace

// The table has static storage, so the returned reference stays valid for the whole run.
const WindowSystemOps& system_window_ops() { return kSystemOps; }

std::optional<ScreenRect> monitor_rect(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // cbSize must be set before GetMonitorInfoW reads the structure; a null monitor returns before
  // any call. rcMonitor is the monitor's full rectangle, not its work area.
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return screen_rect(info.rcMonitor);
}

}  // namespace orvel
