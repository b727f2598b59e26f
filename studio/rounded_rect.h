// Rounded rectangles with a vertical gradient and a 1-pixel border, painted with GDI+
// (which the studio starts before any window paints): the panels, buttons and combo
// boxes of the studio.
#pragma once

#include <windows.h>

#include <cstdint>

namespace orvel {

// Nothing is painted for a rectangle 2 pixels or less wide or high. The corner's
// diameter is capped by the smaller side, so a large radius gives a capsule. Colours
// are COLORREF values.
void paint_rounded_rect(HDC dc, const RECT& rect, int radius, std::uint32_t top, std::uint32_t bottom,
                        std::uint32_t border);

}  // namespace orvel
