// The host search, the desktop-in-front test and the covered test against scripted
// desktop layouts: the shell's two wallpaper layers, a shell that makes its layer only
// when asked, and windows of every kind in front.
#include "engine/desktop_layout.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

namespace orvel {
namespace {

// Every fake window belongs to the shell's process by default, and kAppPid marks windows of
// another process.
constexpr std::uint32_t kShellPid = 40;
constexpr std::uint32_t kAppPid = 77;
// The primary monitor used by the covered test, which is also every fake window's default
// rectangle.
constexpr ScreenRect kMonitor{0, 0, 1920, 1080};

// The defaults describe a visible, unminimised shell window that fills the monitor, so each case
// states only what differs.
struct FakeWindow {
  std::wstring className;
  FakeWindow* parent = nullptr;
  std::uint32_t exStyle = 0;
  std::uint32_t pid = kShellPid;
  bool visible = true;
  bool minimised = false;
  std::optional<ScreenRect> rect = kMonitor;
};

// Windows in z-order, top first; children in the same list, found through their parent.
struct FakeDesktop {
  // A deque keeps each window's address fixed as more windows are added, which the raw pointers in
  // zOrder, foreground and shell depend on.
  std::deque<FakeWindow> store;
  std::vector<FakeWindow*> zOrder;
  FakeWindow* foreground = nullptr;
  FakeWindow* shell = nullptr;
  int layerRequests = 0;
  // Runs after each counted layer request, so a test can make the shell build its layer only when
  // asked.
  std::function<void(FakeDesktop&)> onLayerRequest;

  // Adds at the bottom of the z-order, or right behind `after`.
  FakeWindow* add(FakeWindow w, FakeWindow* after = nullptr) {
    FakeWindow* made = &store.emplace_back(std::move(w));
    auto at = zOrder.end();
    // With no `after`, or with an `after` that is not in the list, `at` stays at end and the
    // window goes to the bottom.
    for (auto it = zOrder.begin(); after && it != zOrder.end(); ++it) {
      if (*it == after) at = it + 1;
    }
    zOrder.insert(at, made);
    return made;
  }

  static FakeDesktop& of(void* context) { return *static_cast<FakeDesktop*>(context); }
  static FakeWindow* window(WindowRef w) { return static_cast<FakeWindow*>(w); }

  // Builds a table of captureless lambdas that recover the desktop from the context pointer, so
  // the functions under test see only WindowRef handles.
  WindowSystemOps ops() {
    WindowSystemOps o{};
    o.context = this;
    // Searches only the children of `parent` (top-level windows when it is null), in z-order,
    // after the window `after`, and compares class names exactly. If `after` is not such a child,
    // the search finds nothing.
    o.find_window = [](void* c, WindowRef parent, WindowRef after, const wchar_t* name) -> WindowRef {
      bool started = after == nullptr;
      for (FakeWindow* w : of(c).zOrder) {
        if (w->parent != window(parent)) continue;
        if (!started) {
          started = w == after;
          continue;
        }
        if (w->className == name) return w;
      }
      return nullptr;
    };
    // Visits top-level windows from the top down and stops as soon as the visitor returns false.
    o.enumerate_top_level = [](void* c, bool (*visit)(WindowRef, void*), void* state) {
      for (FakeWindow* w : of(c).zOrder) {
        if (!w->parent && !visit(w, state)) return;
      }
    };
    o.request_worker_layer = [](void* c, WindowRef) {
      FakeDesktop& d = of(c);
      ++d.layerRequests;
      if (d.onLayerRequest) d.onLayerRequest(d);
    };
    o.extended_style = [](void*, WindowRef w) { return window(w)->exStyle; };
    o.class_name = [](void*, WindowRef w) { return window(w)->className; };
    o.foreground_window = [](void* c) -> WindowRef { return of(c).foreground; };
    o.shell_window = [](void* c) -> WindowRef { return of(c).shell; };
    o.process_id = [](void*, WindowRef w) { return window(w)->pid; };
    o.is_visible = [](void*, WindowRef w) { return window(w)->visible; };
    o.is_minimised = [](void*, WindowRef w) { return window(w)->minimised; };
    o.window_rect = [](void*, WindowRef w) { return window(w)->rect; };
    return o;
  }
};

// Makes the SHELLDLL_DefView child that the layouts place inside a WorkerW or inside Progman.
FakeWindow icon_view(FakeWindow* parent) { return {.className = L"SHELLDLL_DefView", .parent = parent}; }

// The WorkerW layer as the shell lays it out after the request: the icons in a WorkerW,
// the empty WorkerW right behind it, Progman at the bottom.
struct WorkerLayout {
  FakeDesktop desktop;
  FakeWindow* iconWorker;
  FakeWindow* emptyWorker;
  FakeWindow* progman;

  WorkerLayout() {
    iconWorker = desktop.add({.className = L"WorkerW"});
    desktop.add(icon_view(iconWorker));
    emptyWorker = desktop.add({.className = L"WorkerW"});
    progman = desktop.add({.className = L"Progman"});
    desktop.shell = progman;
  }
};

// Progman is still asked once even though the layer already exists. The host is the WorkerW right
// after the one holding the icons, with no insert-after window and no composition.
TEST(DesktopHost, WorkerLayerIsTheEmptyWorkerBehindTheIcons) {
  WorkerLayout layout;
  const DesktopHost host = find_desktop_host(layout.desktop.ops());
  EXPECT_EQ(host.host, layout.emptyWorker);
  EXPECT_EQ(host.insertAfter, nullptr);
  EXPECT_FALSE(host.composition());
  EXPECT_EQ(layout.desktop.layerRequests, 1);
}

// A Progman with the no-redirection-bitmap style and its own icon view hosts directly. The surface
// goes right after the icon view among its children, and composition() is true.
TEST(DesktopHost, ProgmanComposingItsIconViewHostsTheSurfaceAboveTheIcons) {
  FakeDesktop desktop;
  FakeWindow* progman = desktop.add({.className = L"Progman", .exStyle = kNoRedirectionBitmap});
  FakeWindow* view = desktop.add(icon_view(progman));
  desktop.add({.className = L"WorkerW", .parent = progman});
  const DesktopHost host = find_desktop_host(desktop.ops());
  EXPECT_EQ(host.host, progman);
  EXPECT_EQ(host.insertAfter, view);
  EXPECT_TRUE(host.composition());
}

// The callback inserts a WorkerW right behind the icons only when the request arrives, so the host
// can be found only by searching after the request.
TEST(DesktopHost, TheLayerMadeOnRequestIsFound) {
  // Before the request the icons sit in a WorkerW with nothing behind it.
  FakeDesktop desktop;
  FakeWindow* iconWorker = desktop.add({.className = L"WorkerW"});
  desktop.add(icon_view(iconWorker));
  desktop.add({.className = L"Progman"});
  desktop.onLayerRequest = [iconWorker](FakeDesktop& d) { d.add({.className = L"WorkerW"}, iconWorker); };
  const DesktopHost host = find_desktop_host(desktop.ops());
  ASSERT_NE(host.host, nullptr);
  EXPECT_EQ(FakeDesktop::window(host.host)->className, L"WorkerW");
  EXPECT_NE(host.host, iconWorker);
}

// Three failures: no windows at all, icons with still nothing behind them after the request, and a
// following WorkerW that holds an icon view of its own.
TEST(DesktopHost, NoHostWithoutTheShellsLayer) {
  {
    FakeDesktop nothing;
    EXPECT_EQ(find_desktop_host(nothing.ops()).host, nullptr);
    EXPECT_EQ(nothing.layerRequests, 0) << "no Progman to ask";
  }
  {
    // The shell has not made its layer (yet): icons, but nothing behind them.
    FakeDesktop notYet;
    FakeWindow* iconWorker = notYet.add({.className = L"WorkerW"});
    notYet.add(icon_view(iconWorker));
    notYet.add({.className = L"Progman"});
    EXPECT_EQ(find_desktop_host(notYet.ops()).host, nullptr);
    EXPECT_EQ(notYet.layerRequests, 1);
  }
  {
    // The WorkerW behind the icons holds icons itself: it is not the wallpaper layer.
    FakeDesktop twoViews;
    FakeWindow* first = twoViews.add({.className = L"WorkerW"});
    twoViews.add(icon_view(first));
    FakeWindow* second = twoViews.add({.className = L"WorkerW"});
    twoViews.add(icon_view(second));
    twoViews.add({.className = L"Progman"});
    EXPECT_EQ(find_desktop_host(twoViews.ops()).host, nullptr);
  }
}

// The style alone is not enough: with no icon view in Progman, the search falls back to the empty
// WorkerW.
TEST(DesktopHost, ProgmanWithoutRedirectionBitmapButWithoutIconsFallsBackToTheWorkerLayer) {
  WorkerLayout layout;
  layout.progman->exStyle = kNoRedirectionBitmap;
  const DesktopHost host = find_desktop_host(layout.desktop.ops());
  EXPECT_EQ(host.host, layout.emptyWorker);
  EXPECT_FALSE(host.composition());
}

TEST(DesktopHost, IconsInProgmanWithARedirectionBitmapAreNotTheCompositionLayer) {
  // An older shell keeps its icons in a redirected Progman; the WorkerW after it hosts.
  FakeDesktop desktop;
  FakeWindow* progman = desktop.add({.className = L"Progman"});
  desktop.add(icon_view(progman));
  FakeWindow* worker = desktop.add({.className = L"WorkerW"});
  // Here the WorkerW is the window after Progman, and the host search returns it with no
  // insert-after window.
  const DesktopHost host = find_desktop_host(desktop.ops());
  EXPECT_EQ(host.host, worker);
  EXPECT_EQ(host.insertAfter, nullptr);
}

// Progman and the shell's empty WorkerW count as the desktop in front. An Explorer folder window
// of the shell's process, a WorkerW of another or unknown process, or no window do not, and
// without a shell window even Progman fails.
TEST(DesktopForeground, TheShellWindowOrItsOwnLayersCount) {
  WorkerLayout layout;
  FakeDesktop& d = layout.desktop;
  FakeWindow* folder = d.add({.className = L"CabinetWClass"});
  FakeWindow* appWorker = d.add({.className = L"WorkerW", .pid = kAppPid});
  FakeWindow* unknownPid = d.add({.className = L"WorkerW", .pid = 0});
  // The table is built once, which works because its lambdas read foreground through the stored
  // desktop pointer each time.
  const WindowSystemOps ops = d.ops();

  const struct {
    const char* what;
    FakeWindow* foreground;
    bool expected;
  } cases[] = {
      {"Progman, the shell window", layout.progman, true},
      {"the shell's WorkerW behind the icons", layout.emptyWorker, true},
      {"an Explorer folder window of the shell's process", folder, false},
      {"a WorkerW of another process", appWorker, false},
      {"a window whose process is unknown", unknownPid, false},
      {"no foreground window", nullptr, false},
  };
  for (const auto& c : cases) {
    d.foreground = c.foreground;
    EXPECT_EQ(is_desktop_foreground(ops), c.expected) << c.what;
  }
  d.foreground = layout.progman;
  d.shell = nullptr;
  EXPECT_FALSE(is_desktop_foreground(ops)) << "no shell window";
}

// A window covers only if its rectangle reaches every edge of the monitor. One pixel short on any
// side, a maximised window ending at 1048 above the taskbar, or a full-sized window on the monitor
// to the right does not cover. Desktop, taskbar and studio classes do not count even at full size.
TEST(Covered, OnlyAWindowContainingTheWholePrimaryMonitorCovers) {
  FakeDesktop d;
  FakeWindow* front = d.add({.className = L"Chrome_WidgetWin_1", .pid = kAppPid});
  d.foreground = front;
  const WindowSystemOps ops = d.ops();

  const struct {
    const char* what;
    FakeWindow window;
    bool covers;
  } cases[] = {
      {"borderless, exactly the monitor", {.className = L"Game", .rect = kMonitor}, true},
      {"larger than the monitor", {.className = L"Game", .rect = ScreenRect{-8, -8, 1928, 1088}}, true},
      {"one pixel short at the left", {.className = L"Game", .rect = ScreenRect{1, 0, 1920, 1080}}, false},
      {"one pixel short at the top", {.className = L"Game", .rect = ScreenRect{0, 1, 1920, 1080}}, false},
      {"one pixel short at the right", {.className = L"Game", .rect = ScreenRect{0, 0, 1919, 1080}}, false},
      {"one pixel short at the bottom", {.className = L"Game", .rect = ScreenRect{0, 0, 1920, 1079}}, false},
      {"maximised above the taskbar", {.className = L"Notepad", .rect = ScreenRect{-8, -8, 1928, 1048}}, false},
      {"full screen on the monitor to the right",
       {.className = L"Game", .rect = ScreenRect{1920, 0, 3840, 1080}},
       false},
      {"minimised", {.className = L"Game", .minimised = true}, false},
      {"invisible", {.className = L"Game", .visible = false}, false},
      {"its rectangle cannot be read", {.className = L"Game", .rect = std::nullopt}, false},
      {"the desktop's Progman", {.className = L"Progman"}, false},
      {"the desktop's WorkerW", {.className = L"WorkerW"}, false},
      {"the taskbar", {.className = L"Shell_TrayWnd"}, false},
      {"the studio", {.className = L"OrvelWallpaperStudioWindow"}, false},
  };
  // Assigning through front replaces the whole foreground window in place, so every case keeps the
  // same WindowRef.
  for (const auto& c : cases) {
    *front = c.window;
    EXPECT_EQ(foreground_covers_monitor(ops, true, kMonitor), c.covers) << c.what;
  }

  *front = {.className = L"Game"};
  EXPECT_TRUE(foreground_covers_monitor(ops, true, kMonitor));
  // The second argument gates the check: false stops even a full-screen window from covering, and
  // so does a monitor rectangle of nullopt.
  EXPECT_FALSE(foreground_covers_monitor(ops, false, kMonitor)) << "PauseFullscreen off (or the engine disabled)";
  EXPECT_FALSE(foreground_covers_monitor(ops, true, std::nullopt)) << "the monitor cannot be read";
  d.foreground = nullptr;
  EXPECT_FALSE(foreground_covers_monitor(ops, true, kMonitor)) << "no foreground window";
}

}  // namespace
}  // namespace orvel
