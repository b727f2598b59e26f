// The system's side of the background manager: the shell's desktop-wallpaper object,
// and the still frame drawn with Direct2D onto a WIC bitmap, all made on the worker's
// own single-threaded apartment.
#pragma once

#include "engine/background_manager.h"
#include "engine/render_size.h"

namespace orvel {

// How a pass draws its still frame into pixels (4 x width x height bytes, rows top to
// bottom). Tests wrap the system's drawing to hold a pass at a moment of their choosing.
struct StillFrameDrawing {
  bool (*draw)(const BackgroundRequest& request, PixelSize size, char* pixels, void* context);
  void* context;
};

// The system's drawing: the request's design with Direct2D onto a WIC bitmap, on the
// worker's apartment. Its context is unused.
[[nodiscard]] bool draw_still_frame(const BackgroundRequest& request, PixelSize size, char* pixels, void* context);

[[nodiscard]] BackgroundPlatform system_background_platform();
// The system's platform with another drawing, which must outlive the worker.
[[nodiscard]] BackgroundPlatform background_platform_drawing_with(const StillFrameDrawing& drawing);

}  // namespace orvel
