// Decisions over the desktop's window layout: which window hosts the surface behind the
// icons, whether the desktop itself is in front, and whether the window in front covers
// the primary monitor.
#pragma once

#include <optional>

#include "engine/window_system.h"

namespace orvel {

// Extended style of a window drawn without a redirection bitmap.
inline constexpr std::uint32_t kNoRedirectionBitmap = 0x00200000;

struct DesktopHost {
  WindowRef host = nullptr;         // null: no host found
  WindowRef insertAfter = nullptr;  // the icon view in the Progman layer; null in the WorkerW layer
  // The Progman layer presents through composition; the WorkerW layer through the window.
  [[nodiscard]] bool composition() const noexcept { return insertAfter != nullptr; }
};

// Asks Progman for the WorkerW layer, then takes Progman itself when it composes its
// icon view without a redirection bitmap, else the empty WorkerW behind the icons.
[[nodiscard]] DesktopHost find_desktop_host(const WindowSystemOps& ops);

struct HostSearch {
  const WindowSystemOps* ops;
  WindowRef host = nullptr;
};

// One step of the enumeration: a top-level window holding the icon view is followed by
// the WorkerW layer, which holds no icon view itself. False (stop) once it is found.
[[nodiscard]] bool find_wallpaper_worker(WindowRef window, HostSearch& search);

// The shell window, or a WorkerW or Progman window of the shell's process, is in front.
[[nodiscard]] bool is_desktop_foreground(const WindowSystemOps& ops);

// The foreground window is visible, not minimised, not part of the desktop, the taskbar
// or the studio, and its rectangle contains the whole monitor. ruleOn: the engine is
// enabled and pauses for full-screen windows; monitor: the primary monitor's rectangle
// (nullopt when it cannot be read).
[[nodiscard]] bool foreground_covers_monitor(const WindowSystemOps& ops, bool ruleOn,
                                             const std::optional<ScreenRect>& monitor);

}  // namespace orvel
