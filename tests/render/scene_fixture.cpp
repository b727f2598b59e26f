/*
 * Implements the scene-test fixture: drawing one frame through SceneRenderer, reading it back and
 * saving it, and building a canvas with a bound renderer. It also holds the colour arithmetic and
 * pixel comparisons that expectations use. Two probes each draw a tiny scene once per process to
 * learn whether the local Direct2D honours gradient stop alpha and layer masks. Each keeps its
 * answer in a function-local static. The assertion helpers stream the offending values into their
 * AssertionResult, so failures show the actual pixel.
 */
#include "tests/render/scene_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvel::test {

HRESULT draw_frame(SceneRenderer& renderer, WicCanvas& canvas, const SceneInputs& in, const std::string& tag) {
  const D2D1_SIZE_F size{static_cast<float>(canvas.width), static_cast<float>(canvas.height)};
  const HRESULT hr = renderer.draw_scene(in.settings, in.settings.look.Gradient, in.levels, size, in.editOverlay,
                                         in.settings.widget, in.track, in.discAngle, in.playback);
  // Reads back even when drawing failed; a failed read takes precedence over draw_scene's result.
  const HRESULT read = canvas.read();
  if (FAILED(read)) return read;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" + tag;
  // A failed save is only an expectation, so the frame's result still reaches the caller.
  EXPECT_EQ(canvas.save_png(name), S_OK) << name;
  return hr;
}

void make_stage(Stage& stage, UINT width, UINT height) {
  // ASSERT here only returns from this void helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop the test.
  ASSERT_EQ(stage.canvas.create(width, height), S_OK);
  ASSERT_TRUE(stage.renderer.create_resources(stage.canvas.target.Get(), stage.canvas.factory.Get()));
}

void draw_on_new_stage(Stage& stage, UINT width, UINT height, const SceneInputs& in, const std::string& tag) {
  ASSERT_NO_FATAL_FAILURE(make_stage(stage, width, height));
  ASSERT_EQ(draw_frame(stage.renderer, stage.canvas, in, tag), S_OK);
}

Bgra bgra_of(ColorRef c) { return Bgra{color_blue(c), color_green(c), color_red(c), 255}; }

Bgra over(const Bgra& bg, const ColorF& c, float alpha) {
  const auto ch = [alpha](int under, float v) {
    // under x (1 - alpha) + 255 x v x alpha, rounded; e.g. under 0, v 1, alpha 0.26 gives 66.3, so
    // 66.
    return static_cast<int>(std::lround(under * (1.0f - alpha) + 255.0f * v * alpha));
  };
  return Bgra{ch(bg.b, c.b), ch(bg.g, c.g), ch(bg.r, c.r), 255};
}

// 0x1143C5 gives r 0x11, g 0x43, b 0xC5.
ColorF rgb_hex(std::uint32_t v) { return rgb8((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }
ColorF mix(const ColorF& a, const ColorF& b, float t) {
  // The result is opaque whatever the inputs' alpha.
  return ColorF{a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), 1.0f};
}

bool gradient_stop_alpha_honoured() {
  // Runs once per process. Any creation failure counts as not honoured, so tests then expect
  // opaque stops.
  static const bool honoured = [] {
    WicCanvas probe;
    if (FAILED(probe.create(4, 4))) return false;
    const D2D1_GRADIENT_STOP stops[] = {{0.0f, {1, 1, 1, 0.25f}}, {1.0f, {1, 1, 1, 0.25f}}};
    Microsoft::WRL::ComPtr<ID2D1GradientStopCollection> collection;
    Microsoft::WRL::ComPtr<ID2D1LinearGradientBrush> brush;
    const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES axis{{0, 0}, {4, 4}};
    if (FAILED(probe.target->CreateGradientStopCollection(stops, 2, &collection)) ||
        FAILED(probe.target->CreateLinearGradientBrush(&axis, nullptr, collection.Get(), &brush))) {
      return false;
    }
    probe.target->BeginDraw();
    probe.target->Clear(D2D1_COLOR_F{0, 0, 0, 1});
    const D2D1_RECT_F all{0, 0, 4, 4};
    probe.target->FillRectangle(&all, brush.Get());
    if (FAILED(probe.target->EndDraw()) || FAILED(probe.read())) return false;
    // White at stop alpha 0.25 over black reads about 64 when honoured and 255 when ignored; 100
    // separates the two.
    return probe.at(2, 2).r < 100;
  }();
  return honoured;
}

float stop_alpha(float alpha) {
  if (gradient_stop_alpha_honoured()) return alpha;
  // Printed on every call that falls back, not once.
  std::printf("note: this Direct2D ignores gradient stop alpha; expecting the stop colour opaque\n");
  return 1.0f;
}

bool layer_mask_honoured() {
  static const bool honoured = [] {
    WicCanvas probe;
    if (FAILED(probe.create(16, 16))) return false;
    Microsoft::WRL::ComPtr<ID2D1EllipseGeometry> disc;
    Microsoft::WRL::ComPtr<ID2D1Layer> layer;
    Microsoft::WRL::ComPtr<ID2D1SolidColorBrush> white;
    const D2D1_COLOR_F whiteColor{1, 1, 1, 1};
    if (FAILED(probe.factory->CreateEllipseGeometry(D2D1_ELLIPSE{{8, 8}, 4, 4}, &disc)) ||
        FAILED(probe.target->CreateLayer(nullptr, &layer)) ||
        FAILED(probe.target->CreateSolidColorBrush(&whiteColor, nullptr, &white))) {
      return false;
    }
    probe.target->BeginDraw();
    probe.target->Clear(D2D1_COLOR_F{0, 0, 0, 1});
    const D2D1_LAYER_PARAMETERS params{{0, 0, 16, 16},
                                       disc.Get(),
                                       D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
                                       D2D1_MATRIX_3X2_F{1, 0, 0, 1, 0, 0},
                                       1.0f,
                                       nullptr,
                                       D2D1_LAYER_OPTIONS_NONE};
    probe.target->PushLayer(&params, layer.Get());
    const D2D1_RECT_F all{0, 0, 16, 16};
    probe.target->FillRectangle(&all, white.Get());
    probe.target->PopLayer();
    if (FAILED(probe.target->EndDraw()) || FAILED(probe.read())) return false;
    // The disc has radius 4 at (8, 8), so its centre must turn white while corner (1, 1), outside
    // it, stays black.
    return probe.at(8, 8).r > 200 && probe.at(1, 1).r < 50;
  }();
  return honoured;
}

Bgra nearest_in_block(const WicCanvas& canvas, int x, int y, const Bgra& want) {
  Bgra best = canvas.at(x, y);
  // Larger than any real distance (at most 765), so the first neighbour always replaces the
  // initial pick.
  int bestDistance = 1 << 30;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const Bgra p = canvas.at(x + dx, y + dy);
      // Sum of r, g and b differences, alpha ignored. The strict < keeps the first of equal
      // pixels, scanning rows from the top-left.
      const int d = std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b);
      if (d < bestDistance) {
        bestDistance = d;
        best = p;
      }
    }
  }
  return best;
}

::testing::AssertionResult close_to(const Bgra& got, const Bgra& want, int tolerance) {
  // Alpha counts too; tolerance 0 demands an exact match.
  const bool ok = std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                  std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
  auto result = ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  return result << "got rgba(" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want rgba(" << want.r
                << "," << want.g << "," << want.b << "," << want.a << ") within " << tolerance;
}

::testing::AssertionResult rows_untouched(const WicCanvas& canvas, int top, int bottom, const Bgra& bg) {
  // Stops at the first differing pixel and names it; an empty range with top >= bottom succeeds.
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < static_cast<int>(canvas.width); ++x) {
      const Bgra p = canvas.at(x, y);
      if (p.r != bg.r || p.g != bg.g || p.b != bg.b || p.a != bg.a) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is rgba(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace orvel::test
