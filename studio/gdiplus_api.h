// GDI+ with what its headers expect from the including file: the COM declarations
// that WIN32_LEAN_AND_MEAN leaves out, and min and max, which NOMINMAX takes away.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
