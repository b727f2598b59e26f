// Where every window of the studio goes, without any window: the geometry is written
// in 96-DPI units and each coordinate and size is scaled by the window's DPI on its
// own, the way MulDiv scales it, just before the window is moved.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "studio/dpi_scale.h"
#include "studio/page_tables.h"

namespace orvel {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  [[nodiscard]] int right() const { return x + width; }
  [[nodiscard]] int bottom() const { return y + height; }
  bool operator==(const PixelRect&) const = default;
};

// A page control's place in 96-DPI units (PageControl without its window).
struct PagePlace {
  int row = 0;
  int x = 0;
  int width = 0;
  int height = 0;
};

struct StudioLayoutInput {
  int clientWidth = 0;  // pixels
  int clientHeight = 0;
  std::uint32_t dpi = 96;
  std::uint32_t displayWidth = 1920;  // the wallpaper display, for the preview's shape
  std::uint32_t displayHeight = 1080;
  std::span<const PagePlace> pageControls;
};

// Every rectangle in client pixels.
struct StudioLayout {
  PixelRect title;
  PixelRect subtitle;
  std::array<PixelRect, kPageCount> tabs;
  std::vector<PixelRect> pageControls;  // in the order of the input
  PixelRect previewCaption;
  PixelRect displaySizeLabel;
  PixelRect preview;
  PixelRect animateDemo;
  PixelRect previewHint;
  PixelRect engineStatus;
  PixelRect statusLine;
  PixelRect revertButton;
  PixelRect applyButton;
  int rowPitch = 0;  // 96-DPI units
  // The preview's size in 96-DPI units, which with the DPI keys its rounded region.
  int previewWidth = 0;
  int previewHeight = 0;
};

[[nodiscard]] StudioLayout layout_studio(const StudioLayoutInput& in);

// "1920 × 1080 px".
[[nodiscard]] std::wstring display_size_text(std::uint32_t width, std::uint32_t height);

// The preview's rounded corners: an ellipse of this size in pixels.
[[nodiscard]] inline int preview_corner(std::uint32_t dpi) { return scale_to_dpi(22, dpi); }

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The main window's size at start-up: 1130 × 718 units, no larger than the work area.
[[nodiscard]] PixelSize initial_window_size(int workAreaWidth, int workAreaHeight, std::uint32_t dpi);
// The smallest size the user can drag the window to.
[[nodiscard]] PixelSize minimum_window_size(std::uint32_t dpi);

// The two rounded panels the window paints behind the controls, in client pixels, with
// their corner radius.
struct StudioPanels {
  PixelRect left;
  PixelRect right;
  int radius = 0;
};
[[nodiscard]] StudioPanels studio_panels(int clientWidth, int clientHeight, std::uint32_t dpi);

}  // namespace orvel
