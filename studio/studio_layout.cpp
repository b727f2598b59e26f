/*
 * Computes the studio's control rectangles, panels and window sizes from the client size and DPI,
 * using arithmetic only and no window calls. layout_studio takes the client size back into 96-dpi
 * units, places everything there, and lets Scaler turn each rectangle into pixels. Tabs run left
 * to right, and page controls sit on rows rowPitch apart. The preview keeps the display's aspect
 * ratio in the area right of the pages.
 */
#include "studio/studio_layout.h"

#include <algorithm>

namespace orvel {

namespace {

struct Scaler {
  std::uint32_t dpi;
  // Each number is scaled on its own; sizes stay at least 1 unit.
  PixelRect operator()(int x, int y, int width, int height) const {
    return {scale_to_dpi(x, dpi), scale_to_dpi(y, dpi), scale_to_dpi(std::max(1, width), dpi),
            scale_to_dpi(std::max(1, height), dpi)};
  }
};

constexpr int kPageLeft = 38;
constexpr int kPageTop = 130;
constexpr int kPreviewLeft = 461;
constexpr int kPreviewTop = 129;

}  // namespace

StudioLayout layout_studio(const StudioLayoutInput& in) {
  const Scaler at{in.dpi};
  const int dpi = static_cast<int>(in.dpi);
  const int w = mul_div(in.clientWidth, 96, dpi);
  const int h = mul_div(in.clientHeight, 96, dpi);
  StudioLayout out;

  out.title = at(24, 13, w - 48, 38);
  out.subtitle = at(24, 56, w - 48, 23);
  int tabX = 28;
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    const int width = std::max(1, kTabs[i].width);
    out.tabs[i] = at(tabX, 93, width, 30);
    tabX += width + 5;
  }

  // Row pitch grows with height: it is 23 below 469 units, then (h - 193) / 12 capped at 28. For
  // example, h = 500 gives 25, and h = 529 or more gives 28.
  out.rowPitch = h < 469 ? 23 : std::min(28, (h - 193) / 12);
  out.pageControls.reserve(in.pageControls.size());
  for (const PagePlace& p : in.pageControls) {
    out.pageControls.push_back(at(p.x + kPageLeft, p.row * out.rowPitch + kPageTop, p.width, p.height));
  }

  // The preview keeps the display's shape inside the area right of the pages.
  const std::int64_t availW = std::max(1, w - 495);
  const std::int64_t availH = std::max(1, h - 317);
  const std::int64_t displayW = in.displayWidth;
  const std::int64_t displayH = in.displayHeight;
  std::int64_t previewW = availW;
  std::int64_t previewH = availH;
  // Compares aspect ratios by cross-multiplying. Take a 635 by 401 area and a 1920 by 1080
  // display: 1920 × 401 exceeds 1080 × 635, so the width stays 635 and the height becomes 1080 ×
  // 635 / 1920 = 357. A zero display side yields 1.
  if (displayW * availH <= displayH * availW) {
    previewW = std::max<std::int64_t>(1, displayH > 0 ? displayW * availH / displayH : 1);
  } else {
    previewH = std::max<std::int64_t>(1, displayW > 0 ? displayH * availW / displayW : 1);
  }
  // These stay in unscaled units, and the controls under the preview are placed from previewHeight
  // before at() scales them.
  out.previewWidth = static_cast<int>(previewW);
  out.previewHeight = static_cast<int>(previewH);
  const int areaW = static_cast<int>(availW);

  out.previewCaption = at(kPreviewLeft, 96, 130, 25);
  out.displaySizeLabel = at(592, 96, w - 626, 25);
  out.preview = at((areaW - out.previewWidth) / 2 + kPreviewLeft, kPreviewTop, out.previewWidth, out.previewHeight);
  out.animateDemo = at(kPreviewLeft, out.previewHeight + 138, areaW, 25);
  out.previewHint = at(kPreviewLeft, out.previewHeight + 168, areaW, 40);
  out.engineStatus = at(kPreviewLeft, out.previewHeight + 211, areaW, 40);

  out.statusLine = at(24, h - 49, w - 350, 32);
  out.revertButton = at(w - 306, h - 49, 124, 32);
  out.applyButton = at(w - 172, h - 49, 148, 32);
  return out;
}

std::wstring display_size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_wstring(width) + L" \u00D7 " + std::to_wstring(height) + L" px";
}

PixelSize initial_window_size(int workAreaWidth, int workAreaHeight, std::uint32_t dpi) {
  return {std::min(workAreaWidth, scale_to_dpi(1130, dpi)), std::min(workAreaHeight, scale_to_dpi(718, dpi))};
}

PixelSize minimum_window_size(std::uint32_t dpi) { return {scale_to_dpi(900, dpi), scale_to_dpi(620, dpi)}; }

StudioPanels studio_panels(int clientWidth, int clientHeight, std::uint32_t dpi) {
  const auto s = [dpi](int units) { return scale_to_dpi(units, dpi); };
  const int top = s(81);
  const int bottom = clientHeight - s(59);
  StudioPanels p;
  // Widths are differences of separately scaled edges, so each panel edge lands exactly where that
  // scaled number does.
  p.left = {s(15), top, s(437) - s(15), bottom - top};
  p.right = {s(445), top, clientWidth - s(15) - s(445), bottom - top};
  p.radius = s(16);
  return p;
}

}  // namespace orvel
