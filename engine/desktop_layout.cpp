/*
 * Answers questions about the desktop's window layout. Every query on a window goes through the
 * WindowSystemOps table and its context, not to the system directly. find_desktop_host takes
 * Progman as the host when it composes an icon view without a redirection bitmap. Otherwise it
 * enumerates top-level windows with find_wallpaper_worker as each step. The foreground checks
 * compare the foreground window's class name, process, visibility and rectangle with the shell
 * window and the monitor.
 */
#include "engine/desktop_layout.h"

#include <array>
#include <string_view>

#include "settings/program_names.h"

namespace orvel {

namespace {

constexpr wchar_t kProgman[] = L"Progman";
constexpr wchar_t kWorkerW[] = L"WorkerW";
constexpr wchar_t kIconView[] = L"SHELLDLL_DefView";

// Windows that fill the monitor without hiding the wallpaper from the user's view of it.
constexpr std::array<std::wstring_view, 4> kNeverCovers = {L"Progman", L"WorkerW", L"Shell_TrayWnd",
                                                           kStudioWindowClass};

WindowRef child_of_class(const WindowSystemOps& ops, WindowRef parent, const wchar_t* className) {
  // Looks up a child window of parent that has the class className.
  return ops.find_window(ops.context, parent, nullptr, className);
}

bool visit_top_level(WindowRef window, void* state) {
  return find_wallpaper_worker(window, *static_cast<HostSearch*>(state));
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

DesktopHost find_desktop_host(const WindowSystemOps& ops) {
  const WindowRef progman = ops.find_window(ops.context, nullptr, nullptr, kProgman);
  if (!progman) return {};
  ops.request_worker_layer(ops.context, progman);
  // Progman is the host only when it has the no-redirection-bitmap style and an icon-view child;
  // failing either, the enumeration below runs.
  if ((ops.extended_style(ops.context, progman) & kNoRedirectionBitmap) != 0) {
    if (const WindowRef iconView = child_of_class(ops, progman, kIconView)) return {progman, iconView};
  }
  HostSearch search{&ops};
  ops.enumerate_top_level(ops.context, visit_top_level, &search);
  // An enumeration that finds nothing leaves host null, which callers read as no host.
  return {search.host, nullptr};
}

bool find_wallpaper_worker(WindowRef window, HostSearch& search) {
  const WindowSystemOps& ops = *search.ops;
  // Returning true keeps the enumeration going past windows without an icon view.
  if (!child_of_class(ops, window, kIconView)) return true;
  // The WorkerW is looked up after the window that holds the icons.
  const WindowRef worker = ops.find_window(ops.context, nullptr, window, kWorkerW);
  // A WorkerW that holds an icon view itself is not the empty layer, so the search goes on.
  if (!worker || child_of_class(ops, worker, kIconView)) return true;
  search.host = worker;
  return false;
}

bool is_desktop_foreground(const WindowSystemOps& ops) {
  const WindowRef foreground = ops.foreground_window(ops.context);
  const WindowRef shell = ops.shell_window(ops.context);
  if (!foreground || !shell) return false;
  if (foreground == shell) return true;
  const std::uint32_t process = ops.process_id(ops.context, foreground);
  // A process id of 0 means the id could not be read, and it never matches.
  if (process == 0 || process != ops.process_id(ops.context, shell)) return false;
  const std::wstring name = ops.class_name(ops.context, foreground);
  return name == kWorkerW || name == kProgman;
}

bool foreground_covers_monitor(const WindowSystemOps& ops, bool ruleOn, const std::optional<ScreenRect>& monitor) {
  if (!ruleOn || !monitor) return false;
  const WindowRef foreground = ops.foreground_window(ops.context);
  if (!foreground || !ops.is_visible(ops.context, foreground) || ops.is_minimised(ops.context, foreground))
    return false;
  const std::wstring name = ops.class_name(ops.context, foreground);
  for (const std::wstring_view never : kNeverCovers) {
    // The excluded classes never count as covering, even when they fill the monitor.
    if (name == never) return false;
  }
  const std::optional<ScreenRect> rect = ops.window_rect(ops.context, foreground);
  // Edges may touch. For example, a window at -8,-8–1928,1088 covers a monitor at 0,0–1920,1080,
  // and a window of exactly the monitor's rectangle covers it too.
  return rect && contains(*rect, *monitor);
}

}  // namespace orvel
