// The window-system queries the desktop layer and the pause policy decide with, as a
// plain table: the engine passes the system's (window_system_win.h), tests pass
// scripted desktop layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvel {

// A window handle, or any distinct non-null value in a scripted layout; null is none.
using WindowRef = void*;

// Screen pixels; right and bottom lie just outside.
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct WindowSystemOps {
  void* context;
  // The first window of the class after childAfter (null: the first one) among the
  // children of parent, or among the top-level windows when parent is null.
  WindowRef (*find_window)(void* context, WindowRef parent, WindowRef childAfter, const wchar_t* className);
  // Calls visit for each top-level window in z-order until it returns false.
  void (*enumerate_top_level)(void* context, bool (*visit)(WindowRef window, void* state), void* state);
  // Asks Progman to create the WorkerW layer behind the icons; waits a bounded time.
  void (*request_worker_layer)(void* context, WindowRef progman);
  std::uint32_t (*extended_style)(void* context, WindowRef window);
  std::wstring (*class_name)(void* context, WindowRef window);
  WindowRef (*foreground_window)(void* context);
  WindowRef (*shell_window)(void* context);
  // 0 when unknown.
  std::uint32_t (*process_id)(void* context, WindowRef window);
  bool (*is_visible)(void* context, WindowRef window);
  bool (*is_minimised)(void* context, WindowRef window);
  std::optional<ScreenRect> (*window_rect)(void* context, WindowRef window);
};

}  // namespace orvel
