/*
 * Paints one rounded rectangle through the GDI+ flat API on a device context. It builds a path of
 * four corner arcs, fills it with a top-to-bottom gradient brush and strokes it with a 1-pixel
 * pen. Each GDI+ object is held by a unique_ptr with its own deleter, so every early return
 * releases what was already made.
 */
#include "studio/rounded_rect.h"

#include <algorithm>
#include <memory>

#include "studio/gdiplus_api.h"

namespace orvel {

namespace {

namespace gp = Gdiplus::DllExports;

struct GraphicsDeleter {
  void operator()(Gdiplus::GpGraphics* g) const { gp::GdipDeleteGraphics(g); }
};
struct PathDeleter {
  void operator()(Gdiplus::GpPath* p) const { gp::GdipDeletePath(p); }
};
struct BrushDeleter {
  void operator()(Gdiplus::GpLineGradient* b) const { gp::GdipDeleteBrush(b); }
};
struct PenDeleter {
  void operator()(Gdiplus::GpPen* p) const { gp::GdipDeletePen(p); }
};

// COLORREF keeps red in the low byte and blue in the third, and ARGB wants the reverse, so red and
// blue swap and alpha is set full; e.g. 0x000000FF becomes 0xFFFF0000.
Gdiplus::ARGB opaque(std::uint32_t colorref) {
  const std::uint32_t r = colorref & 0xFF;
  const std::uint32_t g = (colorref >> 8) & 0xFF;
  const std::uint32_t b = (colorref >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

void paint_rounded_rect(HDC dc, const RECT& rect, int radius, std::uint32_t top, std::uint32_t bottom,
                        std::uint32_t border) {
  if (!(rect.left + 2 < rect.right && rect.top + 2 < rect.bottom)) return;
  Gdiplus::GpGraphics* rawGraphics = nullptr;
  // If no graphics object can be made from the DC, nothing is painted.
  if (gp::GdipCreateFromHDC(dc, &rawGraphics) != Gdiplus::Ok) return;
  const std::unique_ptr<Gdiplus::GpGraphics, GraphicsDeleter> graphics(rawGraphics);
  gp::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);

  // Half a pixel in, so that the 1-pixel border covers whole pixels.
  const float x = static_cast<float>(rect.left) + 0.5f;
  const float y = static_cast<float>(rect.top) + 0.5f;
  const float w = static_cast<float>(rect.right - rect.left - 1);
  const float h = static_cast<float>(rect.bottom - rect.top - 1);
  // e.g. a 100 x 30 rectangle with radius 20 gives w 99 and h 29, so a = 29 and the ends become
  // semicircles.
  const float a = std::min({2.0f * static_cast<float>(radius), w, h});

  Gdiplus::GpPath* rawPath = nullptr;
  if (gp::GdipCreatePath(Gdiplus::FillModeAlternate, &rawPath) != Gdiplus::Ok) return;
  const std::unique_ptr<Gdiplus::GpPath, PathDeleter> path(rawPath);
  // The arcs run clockwise from the top-left corner; GDI+ joins consecutive arcs of one figure
  // with straight lines, and closing the figure adds the last left side.
  gp::GdipAddPathArc(path.get(), x, y, a, a, 180.0f, 90.0f);
  gp::GdipAddPathArc(path.get(), x + w - a, y, a, a, 270.0f, 90.0f);
  gp::GdipAddPathArc(path.get(), x + w - a, y + h - a, a, a, 0.0f, 90.0f);
  gp::GdipAddPathArc(path.get(), x, y + h - a, a, a, 90.0f, 90.0f);
  gp::GdipClosePathFigure(path.get());

  const Gdiplus::GpRectF area(x, y, w, h);
  Gdiplus::GpLineGradient* rawBrush = nullptr;
  // The gradient spans exactly the path's bounds: vertical mode puts the top colour at y and the
  // bottom colour at y + h.
  if (gp::GdipCreateLineBrushFromRect(&area, opaque(top), opaque(bottom), Gdiplus::LinearGradientModeVertical,
                                      Gdiplus::WrapModeTile, &rawBrush) == Gdiplus::Ok) {
    const std::unique_ptr<Gdiplus::GpLineGradient, BrushDeleter> brush(rawBrush);
    gp::GdipFillPath(graphics.get(), brush.get(), path.get());
  }
  Gdiplus::GpPen* rawPen = nullptr;
  // A failed brush or pen skips only its own part, so a rectangle may get its fill without a
  // border or the reverse.
  if (gp::GdipCreatePen1(opaque(border), 1.0f, Gdiplus::UnitWorld, &rawPen) == Gdiplus::Ok) {
    const std::unique_ptr<Gdiplus::GpPen, PenDeleter> pen(rawPen);
    gp::GdipDrawPath(graphics.get(), pen.get(), path.get());
  }
}

}  // namespace orvel
