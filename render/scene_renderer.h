// SceneRenderer: draws one frame of the wallpaper scene with Direct2D onto a render
// target its host owns (the engine's swap-chain context, the studio's window target,
// the background pass's WIC bitmap target). One record per host and thread; it keeps
// every brush, bitmap and geometry of the scene, keyed by what each was built from.
#pragma once

#include <d2d1.h>
#include <dwrite.h>
#include <wrl/client.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "music/playback_state.h"
#include "music/track.h"
#include "render/media_widget_layout.h"
#include "render/neon_bars.h"
#include "render/palette.h"
#include "render/scene_frame.h"
#include "render/scene_primitives.h"
#include "render/widget_title.h"
#include "settings/settings_record.h"

namespace orvel {

struct SceneRenderer {
  template <typename T>
  using Ref = Microsoft::WRL::ComPtr<T>;

  // Borrowed from the host, which keeps it alive while the record draws on it.
  ID2D1RenderTarget* context = nullptr;
  Ref<ID2D1Bitmap> barSprite;
  Ref<ID2D1SolidColorBrush> solidBrush;  // recoloured before every flat fill or line
  Ref<ID2D1LinearGradientBrush> paletteBrush;
  Ref<ID2D1RadialGradientBrush> orbBrush;
  Ref<ID2D1RadialGradientBrush> backdropBrush;
  Ref<ID2D1EllipseGeometry> unitEllipse;  // centre (0, 0), radii 1: a circular mask
  Ref<ID2D1PathGeometry> playTriangle;
  Ref<ID2D1Layer> sunLayer;        // made on first use
  Ref<ID2D1Layer> coverClipLayer;  // made on first use
  Ref<ID2D1Bitmap> coverBitmap;
  Ref<ID2D1Bitmap> vinylTexture;
  Ref<IDWriteFactory> writeFactory;  // made on first use
  // The title fonts' families as the system has them (empty: none at all), resolved
  // when writeFactory is made.
  std::array<std::wstring, kTitleFonts.size()> titleFamilies;
  Ref<IDWriteTextLayout> titleLayout;
  Ref<ID2D1Bitmap> bentTitleBitmap;
  RectF bentTitleBounds;  // the bent title's place on the disc, as fractions of the widget size
  std::shared_ptr<const std::wstring> cachedTitle;
  std::uint32_t cachedTitleStyle = 0;
  float cachedTitleSize = 0.0f;
  Ref<ID2D1RadialGradientBrush> glowBrush;
  std::uint32_t glowKey = 0;
  std::shared_ptr<const Track> coverTrack;  // the Track whose pixels are in coverBitmap
  std::array<Ref<ID2D1RadialGradientBrush>, kCanvasLayerCount> layerBrushes;
  // The colour each layer brush was made in: a brush is remade whenever its layer's
  // drawn colour changes, whatever changed it.
  std::array<ColorF, kCanvasLayerCount> layerKeys{};
  BarSpriteSize spriteSize;
  std::array<Ref<ID2D1PathGeometry>, 4> ribbonPaths;
  D2D1_MATRIX_3X2_F frameTransform{};  // canvas to render pixels, rewritten every frame
  PaletteKey paletteKey;
  BarSettings spriteKey;
  ColorF colorA{0.0f, 0.0f, 0.0f, 0.0f};  // palette start colour, set by update_palette
  ColorF colorB{0.0f, 0.0f, 0.0f, 0.0f};  // palette end colour

  // Binds the record to a target and makes the brush and geometries every frame
  // needs. A record that drew on another target starts afresh, since its brushes and
  // bitmaps belong to that target. False at the first failure.
  [[nodiscard]] bool create_resources(ID2D1RenderTarget* target, ID2D1Factory* factory);

  // Draws one frame: background, backdrop glow, style, canvas layers, media widget,
  // edit overlay. E_FAIL before BeginDraw when the palette or the bar sprite cannot be
  // built (the next frame tries again); otherwise the result of EndDraw.
  [[nodiscard]] HRESULT draw_scene(const WallpaperSettings& settings, std::uint32_t presetIndex,
                                   const BandLevels& levels, D2D1_SIZE_F size, std::uint8_t editOverlay,
                                   const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                                   float discAngle, const PlaybackState& playback);

  // Palette colours and the palette, orb and backdrop brushes, rebuilt when their key changes.
  [[nodiscard]] bool update_palette(const LookSettings& look, std::uint32_t presetIndex, std::uint32_t playerKind,
                                    std::uint32_t accent);

  // Neon Bars.
  [[nodiscard]] bool update_bar_sprite(const BarSettings& bars, float width, float height);
  void draw_bars(const BarSettings& bars, const BandLevels& levels);
  void draw_bar_area_overlay(const BarSettings& bars);

  // The other styles, the canvas layers and the media widget. Styles draw in canvas
  // units under frameTransform and leave it in force; canvas layers draw under the
  // stretch transform, which draw_scene sets around them; the media widget draws in
  // render pixels and puts frameTransform back when it is done.
  void draw_ribbons(const BandLevels& levels, const RibbonParameters& ribbon, bool strokedOnly);
  void draw_orbs(const BandLevels& levels, const StyleParameters& params);
  void draw_retro(const BandLevels& levels, const StyleParameters& params);
  void draw_canvas_layers(const WallpaperSettings& settings, const BandLevels& levels, std::uint32_t playerKind);
  void draw_media_widget(D2D1_SIZE_F size, const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                         float discAngle, const PlaybackState& playback, const WallpaperSettings& settings);

  // The media widget's parts, in render pixels under the identity transform.
  // True when coverBitmap holds the Track's pixels. Uploads once per Track: a failed
  // upload is tried again only for a new Track or after create_resources.
  [[nodiscard]] bool update_cover_bitmap(const std::shared_ptr<const Track>& track);
  [[nodiscard]] bool ensure_vinyl_texture();
  void draw_cassette(float centerX, float centerY, float size, bool coverReady, float discAngle);
  void draw_playback_controls(const MediaWidgetLayout& layout, const PlaybackState& playback, const ColorF& accent);
  // An empty title drops the title caches. angle: the disc's, in degrees.
  void draw_title(const MediaWidgetLayout& layout, std::uint32_t widgetStyle,
                  const std::shared_ptr<const std::wstring>& title, float angle);
  // Fills titleLayout (and, for the disc, bentTitleBitmap); failures leave them empty.
  void build_title_layout(float size, std::uint32_t widgetStyle, const std::wstring& title);

 private:
  void draw_backdrop();
  // Flat parts with the solid brush; a cover part draws cover (skipped when null).
  void draw_primitives(std::span<const Primitive> parts, ID2D1Bitmap* cover);
  void draw_cover_body(const MediaWidgetLayout& layout, WidgetStyle style, float discAngle);
  [[nodiscard]] bool ensure_write_factory();
  void bend_title(const TitleMetrics& metrics);
};

// Conversions between the portable plan types and Direct2D's.
inline D2D1_MATRIX_3X2_F to_d2d(const Affine2D& m) { return D2D1_MATRIX_3X2_F{m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}; }
inline Affine2D from_d2d(const D2D1_MATRIX_3X2_F& m) { return Affine2D{m._11, m._12, m._21, m._22, m._31, m._32}; }
inline D2D1_COLOR_F to_d2d(const ColorF& c) { return D2D1_COLOR_F{c.r, c.g, c.b, c.a}; }
inline D2D1_RECT_F to_d2d(const RectF& r) { return D2D1_RECT_F{r.left, r.top, r.right, r.bottom}; }
inline D2D1_POINT_2F to_d2d(const ShapePoint& p) { return D2D1_POINT_2F{p.x, p.y}; }

// The media widget and its title draw in render pixels under this.
inline const D2D1_MATRIX_3X2_F kIdentity = to_d2d(Affine2D{});

}  // namespace orvel
