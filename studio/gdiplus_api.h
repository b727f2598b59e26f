// GDI+ with what its headers expect from the including file: the COM declarations
// that WIN32_LEAN_AND_MEAN leaves out, and min and max, which NOMINMAX takes away;
// and GDI+ started for the life of a scope.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace orvel {

// GdiplusStartup / GdiplusShutdown, the latter only when the former succeeded.
class GdiplusSession {
 public:
  GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  ~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  [[nodiscard]] bool ok() const noexcept { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

}  // namespace orvel
