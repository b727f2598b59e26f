// The song title with DirectWrite: laid out once per title, widget style and size; on
// the vinyl disc rasterised flat and bent around the label slice by slice.
#include <cmath>

#include "render/media_widget.h"
#include "render/scene_renderer.h"

namespace orvel {

namespace {

using Microsoft::WRL::ComPtr;

// A failed lookup counts as a missing family, so choose_font_family moves on to the next fallback.
bool family_exists(IDWriteFontCollection* fonts, std::wstring_view family) {
  const std::wstring name(family);
  UINT32 index = 0;
  BOOL exists = FALSE;
  return SUCCEEDED(fonts->FindFamilyName(name.c_str(), &index, &exists)) && exists;
}

// The collection's first family by its English name, or its first name of any locale.
std::wstring first_family(IDWriteFontCollection* fonts) {
  ComPtr<IDWriteFontFamily> family;
  ComPtr<IDWriteLocalizedStrings> names;
  // An empty collection, or any step that fails, gives an empty name, and build_title_layout then
  // draws no title.
  if (fonts->GetFontFamilyCount() == 0 || FAILED(fonts->GetFontFamily(0, &family)) ||
      FAILED(family->GetFamilyNames(&names)) || names->GetCount() == 0) {
    return {};
  }
  UINT32 index = 0;
  BOOL exists = FALSE;
  // If FindLocaleName fails or finds no en-us name, index falls back to 0, the first name of
  // whatever locale it has.
  if (FAILED(names->FindLocaleName(L"en-us", &index, &exists)) || !exists) index = 0;
  UINT32 length = 0;
  if (FAILED(names->GetStringLength(index, &length))) return {};
  // The length excludes the terminator, which GetString writes. "Arial" gets a buffer of 6 units
  // and is cut back to 5.
  std::wstring name(length + 1, L'\0');
  if (FAILED(names->GetString(index, name.data(), length + 1))) return {};
  name.resize(length);
  return name;
}

HRESULT make_text_format(IDWriteFactory* factory, const std::wstring& family, float fontSize,
                         ComPtr<IDWriteTextFormat>& out) {
  HRESULT hr =
      factory->CreateTextFormat(family.c_str(), nullptr, static_cast<DWRITE_FONT_WEIGHT>(kTitleFontWeight),
                                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, fontSize, L"en-US", &out);
  if (FAILED(hr)) return hr;
  // Centred both ways on a single line, so a long title is cut at the box edge with an ellipsis at
  // character granularity.
  out->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
  out->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
  out->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
  // Without the sign the format keeps no trimming; drawing still clips to the box.
  ComPtr<IDWriteInlineObject> ellipsis;
  // Failing to make the sign does not fail the format; only CreateTextFormat's failure is
  // returned.
  if (SUCCEEDED(factory->CreateEllipsisTrimmingSign(out.Get(), &ellipsis))) {
    const DWRITE_TRIMMING trimming{DWRITE_TRIMMING_GRANULARITY_CHARACTER, 0, 0};
    out->SetTrimming(&trimming, ellipsis.Get());
  }
  return S_OK;
}

HRESULT make_offscreen_target(ID2D1RenderTarget* context, UINT32 width, UINT32 height,
                              ComPtr<ID2D1BitmapRenderTarget>& out) {
  // Equal sizes in DIPs and pixels: the offscreen target works at 96 DPI whatever the host's.
  const D2D1_SIZE_F dips{static_cast<float>(width), static_cast<float>(height)};
  const D2D1_SIZE_U pixels{width, height};
  // Premultiplied BGRA lets the transparent clear stay transparent when the bitmap is later
  // blended over the scene.
  const D2D1_PIXEL_FORMAT format{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
  return context->CreateCompatibleRenderTarget(&dips, &pixels, &format, D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS_NONE,
                                               &out);
}

}  // namespace

// Creates the factory once and chooses both title families from the system collection at that
// moment. If the collection cannot be had, titleFamilies is left untouched. A failed factory is
// not stored, so the next call tries again.
bool SceneRenderer::ensure_write_factory() {
  if (writeFactory) return true;
  ComPtr<IDWriteFactory> factory;
  if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(factory.GetAddressOf())))) {
    return false;
  }
  ComPtr<IDWriteFontCollection> fonts;
  if (SUCCEEDED(factory->GetSystemFontCollection(&fonts, FALSE))) {
    for (std::size_t i = 0; i < kTitleFonts.size(); ++i) {
      titleFamilies[i] = choose_font_family(
          kTitleFonts[i], [&](std::wstring_view family) { return family_exists(fonts.Get(), family); },
          [&] { return first_family(fonts.Get()); });
    }
  }
  // Stored only after the families were chosen, so a set writeFactory means the choice has already
  // been attempted.
  writeFactory = std::move(factory);
  return true;
}

// A null title drops the cache, the layout and the bitmap. Otherwise a rebuild happens when the
// title pointer, the style or the size changes. The vinyl disc draws the bent bitmap turned by
// angle about the disc centre; the other styles draw a rounded plate and then the text on it.
void SceneRenderer::draw_title(const MediaWidgetLayout& layout, std::uint32_t widgetStyle,
                               const std::shared_ptr<const std::wstring>& title, float angle) {
  if (!title) {
    cachedTitle.reset();
    titleLayout.Reset();
    bentTitleBitmap.Reset();
    return;
  }
  const float size = layout.size;
  // Compares the shared pointers, not the text, so a new pointer holding the same words still
  // rebuilds.
  if (title != cachedTitle || widgetStyle != cachedTitleStyle || size != cachedTitleSize) {
    build_title_layout(size, widgetStyle, *title);
    // Kept even when the build failed, so it is not repeated every frame.
    cachedTitle = title;
    cachedTitleStyle = widgetStyle;
    cachedTitleSize = size;
  }

  const WidgetStyle style = widget_style(widgetStyle);
  if (style == WidgetStyle::VinylDisc) {
    if (!bentTitleBitmap) return;
    D2D1_MATRIX_3X2_F turn{};
    // Turns the bitmap about the disc's centre. The identity transform is restored afterwards so
    // later drawing is not turned.
    D2D1MakeRotateMatrix(angle, D2D1_POINT_2F{layout.centerX, layout.centerY}, &turn);
    context->SetTransform(turn);
    const D2D1_RECT_F dest = to_d2d(bent_title_destination(layout, bentTitleBounds));
    context->DrawBitmap(bentTitleBitmap.Get(), &dest, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
    context->SetTransform(kIdentity);
    return;
  }

  if (!titleLayout) return;
  // The plate is sized from the layout's own box, that is, from the layoutWidth and layoutHeight
  // given when it was created.
  const TitlePlate plate = plan_title_plate(layout, style, titleLayout->GetMaxWidth(), titleLayout->GetMaxHeight());
  solidBrush->SetColor(to_d2d(plate.plate));
  const D2D1_ROUNDED_RECT box{to_d2d(plate.rect), plate.radius, plate.radius};
  context->FillRoundedRectangle(&box, solidBrush.Get());
  solidBrush->SetColor(to_d2d(plate.text));
  context->DrawTextLayout(D2D1_POINT_2F{plate.rect.left, plate.rect.top}, titleLayout.Get(), solidBrush.Get(),
                          D2D1_DRAW_TEXT_OPTIONS_CLIP);
}

// Both results are dropped first, so a step that fails leaves no stale title, and draw_title then
// draws nothing for it.
void SceneRenderer::build_title_layout(float size, std::uint32_t widgetStyle, const std::wstring& title) {
  titleLayout.Reset();
  bentTitleBitmap.Reset();
  if (!ensure_write_factory()) return;

  const WidgetStyle style = widget_style(widgetStyle);
  const TitleMetrics metrics = title_metrics(style, size);
  // metrics.font indexes titleFamilies in kTitleFonts order: Sans at 0, Mono at 1.
  const std::wstring& family = titleFamilies[static_cast<std::size_t>(metrics.font)];
  if (family.empty()) return;

  ComPtr<IDWriteTextFormat> format;
  if (FAILED(make_text_format(writeFactory.Get(), family, metrics.fontSize, format))) return;
  if (FAILED(writeFactory->CreateTextLayout(title.c_str(), static_cast<UINT32>(title.size()), format.Get(),
                                            metrics.layoutWidth, metrics.layoutHeight, &titleLayout))) {
    return;
  }
  // Only the disc bends its title, and bend_title draws from the titleLayout just made.
  if (style == WidgetStyle::VinylDisc) bend_title(metrics);
}

// Works in two passes. The layout is rasterised flat into a ceil(layoutWidth) by
// ceil(layoutHeight) target, then copied 2-unit slice by slice into a target the size of bounds,
// each slice placed on the circle and turned. The bitmap and its fractions are stored only when
// every step succeeds; otherwise bentTitleBitmap stays null from build_title_layout's reset.
void SceneRenderer::bend_title(const TitleMetrics& metrics) {
  const RectF bounds = bent_title_bounds(metrics);
  const float width = metrics.layoutWidth;
  const float height = metrics.layoutHeight;

  // The title drawn flat, in the disc's title colour on transparency.
  ComPtr<ID2D1BitmapRenderTarget> flat;
  // Rounding up keeps the last partial column: a width of 301.4 gets 302 pixels.
  if (FAILED(make_offscreen_target(context, static_cast<UINT32>(std::ceil(width)),
                                   static_cast<UINT32>(std::ceil(height)), flat))) {
    return;
  }
  ComPtr<ID2D1SolidColorBrush> ink;
  const D2D1_COLOR_F inkColor = to_d2d(kTitleVinylText);
  if (FAILED(flat->CreateSolidColorBrush(&inkColor, nullptr, &ink))) return;
  flat->SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE);
  flat->BeginDraw();
  // A transparent clear, so only the glyphs carry alpha into the slices.
  flat->Clear(D2D1_COLOR_F{0.0f, 0.0f, 0.0f, 0.0f});
  flat->DrawTextLayout(D2D1_POINT_2F{0.0f, 0.0f}, titleLayout.Get(), ink.Get(), D2D1_DRAW_TEXT_OPTIONS_CLIP);
  ComPtr<ID2D1Bitmap> flatBitmap;
  if (FAILED(flat->EndDraw()) || FAILED(flat->GetBitmap(&flatBitmap))) return;

  // Two-unit slices, each stood on the circle and turned to follow it.
  ComPtr<ID2D1BitmapRenderTarget> arc;
  // bent_title_bounds gives whole pixels, so these casts drop nothing.
  if (FAILED(make_offscreen_target(context, static_cast<UINT32>(bounds.right - bounds.left),
                                   static_cast<UINT32>(bounds.bottom - bounds.top), arc))) {
    return;
  }
  arc->BeginDraw();
  arc->Clear(D2D1_COLOR_F{0.0f, 0.0f, 0.0f, 0.0f});
  // ceil(width / 2): a layout 301 wide gives 151 slices.
  const int slices = bent_title_slice_count(width);
  for (int i = 0; i < slices; ++i) {
    const TitleSlice slice = bent_title_slice(metrics, bounds, i);
    const float w = slice.sourceRight - slice.sourceLeft;
    D2D1_MATRIX_3X2_F turn{};
    // Turns about the slice's own circle point, around which dest is centred, so each slice pivots
    // in place.
    D2D1MakeRotateMatrix(slice.degrees, to_d2d(slice.centre), &turn);
    arc->SetTransform(turn);
    const D2D1_RECT_F source{slice.sourceLeft, 0.0f, slice.sourceRight, height};
    // dest has the source's width w and the full height, so a slice is copied at its size and
    // centred on its point before turning.
    const D2D1_RECT_F dest{slice.centre.x - w / 2.0f, slice.centre.y - height / 2.0f, slice.centre.x + w / 2.0f,
                           slice.centre.y + height / 2.0f};
    arc->DrawBitmap(flatBitmap.Get(), &dest, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, &source);
  }
  ComPtr<ID2D1Bitmap> arcBitmap;
  if (FAILED(arc->EndDraw()) || FAILED(arc->GetBitmap(&arcBitmap))) return;
  bentTitleBitmap = std::move(arcBitmap);
  // Kept as fractions of the title square's side D, the form bent_title_destination maps onto the
  // disc.
  bentTitleBounds = bent_title_fractions(bounds, metrics.squareSide);
}

}  // namespace orvel
