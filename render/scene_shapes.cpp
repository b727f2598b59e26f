/*
 * Gives each Aurora or Neon ribbon its outline: one fixed loop of four Béziers, whose points move
 * up or down by a multiple of the ribbon index.
 */
#include "render/scene_shapes.h"

namespace orvel {

RibbonFigure ribbon_figure(int ribbon) {
  // Each further ribbon spreads its curve 17 canvas units more.
  const float o = 17.0f * static_cast<float>(ribbon);
  // The last segment ends at the start point, so the loop closes without a seam. For ribbon 3, o
  // is 51 and both ends sit at (-15, 451).
  return RibbonFigure{{-15.0f, 400.0f + o},
                      {{{{270.0f, 320.0f + o}, {435.0f, 505.0f - o}, {575.0f, 300.0f - o}},
                        {{730.0f, 82.0f - o}, {795.0f, 254.0f + o}, {980.0f, 112.0f + o}},
                        {{800.0f, 282.0f + o}, {732.0f, 120.0f - o}, {596.0f, 323.0f - o}},
                        {{465.0f, 522.0f - o}, {280.0f, 348.0f + o}, {-15.0f, 400.0f + o}}}}};
}

}  // namespace orvel
