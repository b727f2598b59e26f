/*
 * Binds the renderer to a Direct2D target and draws each frame in a fixed order. create_resources
 * resets the record and builds the solid brush, the unit circle mask, the play triangle and the
 * ribbon outlines. draw_scene refreshes the palette and, for Neon Bars, the bar sprite before
 * BeginDraw. It then draws under frameTransform, switches to the stretch transform only for the
 * canvas layers, and returns EndDraw's result. draw_scene refuses to draw until create_resources
 * has made the solid brush.
 */
#include "render/scene_renderer.h"

#include "render/scene_shapes.h"

namespace orvel {

namespace {

// Builds one filled, closed figure: straight lines from start come first, then the optional Bézier
// segments. out is replaced only when the sink closes without error, so a failure leaves the
// caller's pointer as it was.
template <std::size_t N>
HRESULT make_closed_figure(ID2D1Factory* factory, const ShapePoint& start, const std::array<ShapePoint, N>& lines,
                           const std::array<BezierSegment, 4>* curves, Microsoft::WRL::ComPtr<ID2D1PathGeometry>& out) {
  Microsoft::WRL::ComPtr<ID2D1PathGeometry> path;
  HRESULT hr = factory->CreatePathGeometry(&path);
  if (FAILED(hr)) return hr;
  Microsoft::WRL::ComPtr<ID2D1GeometrySink> sink;
  hr = path->Open(&sink);
  if (FAILED(hr)) return hr;
  sink->BeginFigure(to_d2d(start), D2D1_FIGURE_BEGIN_FILLED);
  for (const ShapePoint& p : lines) sink->AddLine(to_d2d(p));
  if (curves != nullptr) {
    for (const BezierSegment& c : *curves) {
      const D2D1_BEZIER_SEGMENT segment{to_d2d(c.control1), to_d2d(c.control2), to_d2d(c.end)};
      sink->AddBezier(&segment);
    }
  }
  // Closing the figure joins the last point back to start, so the triangle needs only its two
  // further corners as lines.
  sink->EndFigure(D2D1_FIGURE_END_CLOSED);
  hr = sink->Close();
  if (FAILED(hr)) return hr;
  out = std::move(path);
  return S_OK;
}

// Turns the settings' ColorRef background into a Direct2D colour for Clear.
D2D1_COLOR_F colorref_to_d2d(ColorRef c) { return to_d2d(color_from_colorref(c)); }

}  // namespace

bool SceneRenderer::create_resources(ID2D1RenderTarget* target, ID2D1Factory* factory) {
  // Brushes, bitmaps and layers made on an earlier target cannot be drawn on this
  // one, and their keys would stop them from being rebuilt: start from a fresh record.
  *this = SceneRenderer{};
  context = target;
  // context is stored before this check. With a target but no factory the record keeps a target
  // yet no solid brush, and draw_scene's brush check still refuses it.
  if (context == nullptr || factory == nullptr) return false;

  const D2D1_COLOR_F black{0.0f, 0.0f, 0.0f, 1.0f};
  if (FAILED(context->CreateSolidColorBrush(&black, nullptr, &solidBrush))) return false;
  if (FAILED(factory->CreateEllipseGeometry(D2D1_ELLIPSE{{0.0f, 0.0f}, 1.0f, 1.0f}, &unitEllipse))) return false;
  // Starts at the first corner and draws lines to the other two.
  const std::array<ShapePoint, 2> triangleRest = {kPlayTriangle[1], kPlayTriangle[2]};
  if (FAILED(make_closed_figure(factory, kPlayTriangle[0], triangleRest, nullptr, playTriangle))) return false;
  // Each ribbon has no straight lines, only its four curves. A failure returns false with the
  // earlier ribbon paths already made; draw_ribbons skips any slot left empty.
  for (int k = 0; k < kRibbonCount; ++k) {
    const RibbonFigure figure = ribbon_figure(k);
    if (FAILED(make_closed_figure(factory, figure.start, std::array<ShapePoint, 0>{}, &figure.segments,
                                  ribbonPaths[static_cast<std::size_t>(k)]))) {
      return false;
    }
  }
  return true;
}

HRESULT SceneRenderer::draw_scene(const WallpaperSettings& settings, std::uint32_t presetIndex,
                                  const BandLevels& levels, D2D1_SIZE_F size, std::uint8_t editOverlay,
                                  const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                                  float discAngle, const PlaybackState& playback) {
  // A record without its target's resources has nothing to draw with.
  if (context == nullptr || !solidBrush) return E_FAIL;

  // The widget and track decide the player kind and cover accent that the palette key includes.
  const FrameAccent accent = frame_accent(widget, track.get());
  if (!update_palette(settings.look, presetIndex, accent.playerKind, accent.coverAccent)) return E_FAIL;
  const std::uint32_t style = settings.look.Style;
  const bool neonBars = style == static_cast<std::uint32_t>(WallpaperStyle::NeonBars);
  // The sprite is checked only for Neon Bars, so the other styles never fail on it.
  if (neonBars && !update_bar_sprite(settings.bars, size.width, size.height)) return E_FAIL;

  // Recomputed every frame because it depends on both the style and the target size.
  frameTransform = to_d2d(frame_transform(style, size.width, size.height));

  context->BeginDraw();
  context->SetTransform(frameTransform);
  context->Clear(colorref_to_d2d(settings.look.Background));
  if (draws_backdrop(style)) draw_backdrop();

  // An unknown style value draws no style, leaving the background and backdrop.
  switch (static_cast<WallpaperStyle>(style)) {
    case WallpaperStyle::NeonBars:
      draw_bars(settings.bars, levels);
      break;
    case WallpaperStyle::Aurora:
      draw_ribbons(levels, settings.styleParams.Aurora, false);
      break;
    case WallpaperStyle::Neon:
      draw_ribbons(levels, settings.styleParams.Neon, true);
      break;
    case WallpaperStyle::Artistic:
      draw_orbs(levels, settings.styleParams);
      break;
    case WallpaperStyle::Retro:
      draw_retro(levels, settings.styleParams);
      break;
    default:
      break;
  }

  // Layers are placed in percent of the whole target, never cropped by a cover-fit.
  context->SetTransform(to_d2d(stretch_transform(size.width, size.height)));
  draw_canvas_layers(settings, levels, accent.playerKind);
  // Restores the style transform before the widget, which expects it in force on entry and puts it
  // back on return.
  context->SetTransform(frameTransform);

  draw_media_widget(size, widget, track, discAngle, playback, settings);

  // The bar-area overlay appears only for edit overlay mode 1 in the Neon Bars style.
  if (editOverlay == 1 && neonBars) draw_bar_area_overlay(settings.bars);
  return context->EndDraw();
}

// Moves the gradient's centre and radii onto the very ellipse it fills, so the glow fades out
// exactly at that ellipse's edge. Coordinates are canvas units under frameTransform.
void SceneRenderer::draw_backdrop() {
  if (!backdropBrush) return;
  const D2D1_POINT_2F centre{kBackdropCenterX, kBackdropCenterY};
  backdropBrush->SetCenter(centre);
  backdropBrush->SetRadiusX(kBackdropRadiusX);
  backdropBrush->SetRadiusY(kBackdropRadiusY);
  context->FillEllipse(D2D1_ELLIPSE{centre, kBackdropRadiusX, kBackdropRadiusY}, backdropBrush.Get());
}

}  // namespace orvel
