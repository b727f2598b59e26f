#include "studio/studio_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

StudioLayout layout_at(int width, int height, std::uint32_t dpi, std::uint32_t displayW = 1920,
                       std::uint32_t displayH = 1080, std::span<const PagePlace> places = {}) {
  return layout_studio({width, height, dpi, displayW, displayH, places});
}

TEST(StudioLayout, RowPitchFollowsTheClientHeight) {
  EXPECT_EQ(layout_at(1130, 468, 96).rowPitch, 23);
  EXPECT_EQ(layout_at(1130, 469, 96).rowPitch, 23);  // (469 - 193) / 12
  EXPECT_EQ(layout_at(1130, 517, 96).rowPitch, 27);
  EXPECT_EQ(layout_at(1130, 529, 96).rowPitch, 28);
  EXPECT_EQ(layout_at(1130, 2000, 96).rowPitch, 28);
  // Heights count in 96-DPI units: 517 units at 192 DPI are 1034 pixels.
  EXPECT_EQ(layout_at(2260, 1034, 192).rowPitch, 27);
}

TEST(StudioLayout, ThePreviewKeepsTheDisplaysShape) {
  // A client of 895 x 617 leaves a preview area of 400 x 300.
  StudioLayout wide = layout_at(895, 617, 96, 3440, 1440);
  EXPECT_EQ(wide.previewWidth, 400);
  EXPECT_EQ(wide.previewHeight, 167);
  EXPECT_EQ(wide.preview, (PixelRect{461, 129, 400, 167}));
  StudioLayout tall = layout_at(895, 617, 96, 1080, 1920);
  EXPECT_EQ(tall.previewWidth, 168);
  EXPECT_EQ(tall.previewHeight, 300);
  EXPECT_EQ(tall.preview.x, 461 + (400 - 168) / 2);
  // What sits under the preview moves with its height.
  EXPECT_EQ(tall.animateDemo.y, 300 + 138);
  EXPECT_EQ(tall.engineStatus.y, 300 + 211);
  // A client too small for any area still gives a preview of at least 1 x 1.
  StudioLayout tiny = layout_at(10, 10, 96);
  EXPECT_GE(tiny.preview.width, 1);
  EXPECT_GE(tiny.preview.height, 1);
  EXPECT_GE(tiny.title.width, 1);
}

class LayoutAtDpi : public testing::TestWithParam<std::uint32_t> {};

// The window as it opens (1130 x 718 units less a frame), and at its smallest.
TEST_P(LayoutAtDpi, EverythingSitsInItsPanelAtEveryDpi) {
  const std::uint32_t dpi = GetParam();
  const std::vector<PagePlace> places = {
      {0, 0, 148, 24}, {0, 150, 222, 24}, {12, 306, 65, 23}, {12, 145, 153, 24}, {9, 0, 372, 48}};
  for (const auto& [w96, h96] : {std::pair{1114, 679}, std::pair{884, 581}}) {
    const int w = scale_to_dpi(w96, dpi);
    const int h = scale_to_dpi(h96, dpi);
    const StudioLayout l = layout_at(w, h, dpi, 1920, 1080, places);
    const StudioPanels panels = studio_panels(w, h, dpi);
    const int slack = static_cast<int>(dpi / 96) + 2;  // a unit lost to division, each number rounded apart
    SCOPED_TRACE(testing::Message() << "dpi " << dpi << ", client " << w << " x " << h);

    // The bottom buttons end 24 units from the right and 17 from the bottom, in order.
    EXPECT_NEAR(l.applyButton.right(), w - scale_to_dpi(24, dpi), slack);
    EXPECT_NEAR(l.applyButton.bottom(), h - scale_to_dpi(17, dpi), slack);
    EXPECT_LE(l.revertButton.right(), l.applyButton.x);
    EXPECT_LE(l.statusLine.right(), l.revertButton.x);
    EXPECT_GE(l.statusLine.y, panels.left.bottom());

    // Tabs in one row, in order, inside the left panel and above the first page row.
    for (std::size_t i = 0; i < l.tabs.size(); ++i) {
      EXPECT_GE(l.tabs[i].x, panels.left.x);
      EXPECT_LE(l.tabs[i].right(), panels.left.right());
      EXPECT_GT(l.tabs[i].y, panels.left.y);
      EXPECT_LE(l.tabs[i].bottom(), l.pageControls[0].y);
      if (i > 0) {
        EXPECT_LT(l.tabs[i - 1].right(), l.tabs[i].x);
      }
    }
    for (const PixelRect& r : l.pageControls) {
      EXPECT_GE(r.x, panels.left.x);
      EXPECT_LE(r.right(), panels.left.right());
      EXPECT_LE(r.bottom(), panels.left.bottom());
    }

    // The preview and its texts inside the right panel; the preview centred in its area.
    for (const PixelRect& r :
         {l.previewCaption, l.displaySizeLabel, l.preview, l.animateDemo, l.previewHint, l.engineStatus}) {
      EXPECT_GE(r.x, panels.right.x);
      EXPECT_LE(r.right(), panels.right.right() + slack);
      EXPECT_GE(r.y, panels.right.y);
      EXPECT_LE(r.bottom(), panels.right.bottom() + slack);
    }
    EXPECT_NEAR(l.preview.x - l.animateDemo.x, l.animateDemo.right() - l.preview.right(), slack);
    EXPECT_NEAR(l.preview.width * 1080, l.preview.height * 1920, 1920 * slack);
    EXPECT_LE(l.preview.bottom(), l.animateDemo.y);
    EXPECT_LE(l.animateDemo.bottom(), l.previewHint.y);
    EXPECT_LE(l.previewHint.bottom(), l.engineStatus.y);
    EXPECT_LE(l.title.bottom(), l.subtitle.y);
    EXPECT_LE(l.subtitle.bottom(), panels.left.y);
  }
}

INSTANTIATE_TEST_SUITE_P(Dpis, LayoutAtDpi, testing::Values(96u, 120u, 144u, 192u));

TEST(StudioLayout, WindowSizes) {
  EXPECT_EQ(initial_window_size(1920, 1040, 96), (PixelSize{1130, 718}));
  EXPECT_EQ(initial_window_size(1024, 600, 96), (PixelSize{1024, 600}));
  EXPECT_EQ(initial_window_size(3840, 2100, 192), (PixelSize{2260, 1436}));
  EXPECT_EQ(minimum_window_size(96), (PixelSize{900, 620}));
  EXPECT_EQ(minimum_window_size(144), (PixelSize{1350, 930}));
}

TEST(StudioLayout, DisplaySizeText) {
  EXPECT_EQ(display_size_text(1920, 1080), L"1920 \u00D7 1080 px");
  EXPECT_EQ(display_size_text(3440, 1440), L"3440 \u00D7 1440 px");
}

}  // namespace
}  // namespace orvel
