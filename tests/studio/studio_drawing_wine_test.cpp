// The studio's Windows pieces that need no window: the GDI+ rounded rectangles, the
// layout's MulDiv against the system's, and the manifest the program carries.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "studio/gdiplus_api.h"
#include "studio/rounded_rect.h"
#include "studio/studio_layout.h"
#include "studio/studio_look.h"
#include "tests/tools/wine_host_path.h"

namespace orvel {
namespace {

// A 64 x 40 top-down 32-bit bitmap in a memory DC, filled with one colour.
class Canvas {
 public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 40;

  explicit Canvas(std::uint32_t rgb) : dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
    bitmap_ = ::CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
    old_ = ::SelectObject(dc_, bitmap_);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels_[i] = rgb;
  }
  ~Canvas() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    ::GdiFlush();
    return pixels_[y * kWidth + x] & 0xFFFFFF;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

int channel_distance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    worst = std::max(worst, d < 0 ? -d : d);
  }
  return worst;
}

constexpr std::uint32_t kBackground = 0x102030;
constexpr std::uint32_t kTop = 0x204060;
constexpr std::uint32_t kBottom = 0xA0C0E0;
constexpr std::uint32_t kBorder = 0xF0F0F0;

void paint(const Canvas& canvas, RECT r, int radius) {
  paint_rounded_rect(canvas.dc(), r, radius, to_colorref(kTop), to_colorref(kBottom), to_colorref(kBorder));
}

TEST(RoundedRect, FaceGradientBorderAndCorners) {
  const GdiplusSession gdiplus;
  EXPECT_TRUE(gdiplus.ok());
  const Canvas small(kBackground);
  paint(small, RECT{0, 0, 40, 20}, 2);
  // Small corners: a point near the corner lies inside; the face runs from the top
  // colour to the bottom colour.
  EXPECT_LE(channel_distance(small.at(3, 3), kTop), 24) << std::hex << small.at(3, 3);
  EXPECT_LE(channel_distance(small.at(20, 3), kTop), 24) << std::hex << small.at(20, 3);
  EXPECT_LE(channel_distance(small.at(20, 16), kBottom), 24) << std::hex << small.at(20, 16);
  EXPECT_GT(small.at(20, 16) & 0xFF, small.at(20, 3) & 0xFF);  // blue grows downwards
  // The border runs along the edges (on the edge pixel or the next one).
  const bool border =
      channel_distance(small.at(20, 0), kBorder) <= 8 || channel_distance(small.at(20, 1), kBorder) <= 8;
  EXPECT_TRUE(border) << std::hex << small.at(20, 0) << " " << small.at(20, 1);
  EXPECT_EQ(small.at(50, 10), kBackground);  // nothing outside

  // A radius beyond half the height makes a capsule: the corner stays untouched.
  const Canvas capsule(kBackground);
  paint(capsule, RECT{0, 0, 40, 20}, 100);
  EXPECT_EQ(capsule.at(3, 3), kBackground);
  EXPECT_LE(channel_distance(capsule.at(20, 10), (kTop + kBottom) / 2), 40) << std::hex << capsule.at(20, 10);
}

TEST(RoundedRect, TooNarrowOrTooLowPaintsNothing) {
  const GdiplusSession gdiplus;
  EXPECT_TRUE(gdiplus.ok());
  for (const RECT r : {RECT{10, 10, 12, 30}, RECT{10, 10, 40, 12}, RECT{10, 10, 5, 30}}) {
    const Canvas canvas(kBackground);
    paint(canvas, r, 4);
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) ASSERT_EQ(canvas.at(x, y), kBackground) << x << ", " << y;
    }
  }
}

TEST(StudioLayoutOnWindows, MulDivMatchesTheSystems) {
  for (const int a : {0, 1, 13, 15, 22, 30, 93, 130, 437, 718, 1130, -7, -13, 2147483647}) {
    for (const int b : {96, 120, 144, 168, 192, 1, -3}) {
      for (const int c : {96, 2, 144, -96, 0})
        EXPECT_EQ(mul_div(a, b, c), ::MulDiv(a, b, c)) << a << " " << b << " " << c;
    }
  }
}

TEST(StudioProgram, CarriesItsManifest) {
  const std::wstring program = test::windows_path_of(ORVEL_TEST_STUDIO);
  const HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << ::GetLastError();
  const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr);
  const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, resource)));
  const std::string manifest(bytes, ::SizeofResource(module, resource));
  ::FreeLibrary(module);
  for (const char* part :
       {"name=\"OrvelWallpaper.Editor\"", "version=\"0.5.4.0\"", "processorArchitecture=\"amd64\"",
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\" uiAccess=\"false\""}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
  // The icon of the studio's windows.
  const HMODULE again = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_NE(::FindResourceW(again, MAKEINTRESOURCEW(101), RT_GROUP_ICON), nullptr);
  ::FreeLibrary(again);
}

}  // namespace
}  // namespace orvel
