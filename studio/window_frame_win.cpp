/*
 * Asks the window manager for a dark title bar, rounded corners and the transient backdrop,
 * passing each attribute by number. The result of the dark-mode request is the only one the code
 * looks at.
 */
#include "studio/window_frame.h"

#include <dwmapi.h>

namespace orvel {

namespace {

// Window manager attributes by number, so that older headers need not know them.
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;
constexpr DWORD kWindowCornerPreference = 33;
constexpr DWORD kRoundCorners = 2;
constexpr DWORD kSystemBackdropType = 38;
constexpr DWORD kTransientWindowBackdrop = 3;

void set_window_attribute(HWND window, DWORD attribute, DWORD value) {
  (void)::DwmSetWindowAttribute(window, attribute, &value, sizeof value);
}

}  // namespace

void ask_for_dark_frame(HWND window) {
  const DWORD on = 1;
  // When attribute 20 is refused, the same dark-mode request is retried under the older attribute
  // number.
  if (FAILED(::DwmSetWindowAttribute(window, kImmersiveDarkMode, &on, sizeof on))) {
    set_window_attribute(window, kImmersiveDarkModeBefore20H1, on);
  }
  set_window_attribute(window, kWindowCornerPreference, kRoundCorners);
  set_window_attribute(window, kSystemBackdropType, kTransientWindowBackdrop);
}

}  // namespace orvel
