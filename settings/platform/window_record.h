// A window's record: the object passed as CreateWindowExW's last argument, kept in
// GWLP_USERDATA from WM_NCCREATE until WM_NCDESTROY, so the window procedure finds it
// for every message in between.
#pragma once

#include <windows.h>

namespace orvel::win {

// The window's record, or null before WM_NCCREATE and after WM_NCDESTROY.
template <typename Record>
Record* window_record(HWND window, UINT message, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* record = static_cast<Record*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    return record;
  }
  auto* record = reinterpret_cast<Record*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // The record may be gone before the next window with this handle value appears.
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  return record;
}

}  // namespace orvel::win
