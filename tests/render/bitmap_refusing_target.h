// A render target that passes every call on to a real one but refuses to create
// bitmaps of one pixel size, and counts the refusals: how a test sees what the
// renderer does while an upload keeps failing (a lost device, say), which no real
// target can be made to do on demand.
#pragma once

#include <d2d1.h>
#include <wrl/client.h>

#include "tests/tools/test_com_object.h"

namespace orvel::test {

// Builds on the test COM helper with the interfaces listed in its template arguments. Each
// ID2D1RenderTarget method declared here hands its call to inner_, except CreateBitmap, which can
// refuse. The target keeps no drawing state of its own.
class BitmapRefusingTarget final : public TestComObject<ID2D1RenderTarget, ID2D1Resource, ID2D1RenderTarget> {
 public:
  // inner_ is a ComPtr, so building it from the raw pointer adds a reference that lasts as long as
  // this target. The caller keeps its own reference. Refusing starts switched on, so the first
  // matching CreateBitmap call already fails.
  BitmapRefusingTarget(ID2D1RenderTarget* inner, D2D1_SIZE_U refusedSize) : inner_(inner), refusedSize_(refusedSize) {}

  // Counts only the calls that were actually refused. A call of another size, or any call after
  // stop_refusing(), leaves the count alone. A test can therefore assert how many times the
  // renderer retried the failing upload.
  int refusals() const { return refusals_; }
  // From now on bitmaps of the refused size are made too.
  void stop_refusing() { refusing_ = false; }

  // ID2D1Resource
  void STDMETHODCALLTYPE GetFactory(ID2D1Factory** factory) const override { inner_->GetFactory(factory); }

  // ID2D1RenderTarget: the one call that differs.
  HRESULT STDMETHODCALLTYPE CreateBitmap(D2D1_SIZE_U size, const void* data, UINT32 pitch,
                                         const D2D1_BITMAP_PROPERTIES* properties, ID2D1Bitmap** bitmap) override {
    // Both dimensions must match exactly. With refusedSize_ at 64 x 64, a 64 x 32 request is
    // passed on. Data, pitch and properties play no part in the choice.
    if (refusing_ && size.width == refusedSize_.width && size.height == refusedSize_.height) {
      ++refusals_;
      *bitmap = nullptr;
      // The out pointer is nulled first, so a caller that reads it after the failure sees no stale
      // bitmap. D2DERR_RECREATE_TARGET is the code Direct2D uses when the target must be rebuilt,
      // so the renderer takes its lost-device path.
      return D2DERR_RECREATE_TARGET;
    }
    // Sizes that are not refused get exactly the inner target's result, including any failure of
    // its own.
    return inner_->CreateBitmap(size, data, pitch, properties, bitmap);
  }

  // Everything else is the inner target's.
  HRESULT STDMETHODCALLTYPE CreateBitmapFromWicBitmap(IWICBitmapSource* source, const D2D1_BITMAP_PROPERTIES* p,
                                                      ID2D1Bitmap** b) override {
    // Never refused. A bitmap of the refused size made from a WIC source is still created, and so
    // is a shared bitmap, so only uploads through CreateBitmap see the simulated failure.
    return inner_->CreateBitmapFromWicBitmap(source, p, b);
  }
  HRESULT STDMETHODCALLTYPE CreateSharedBitmap(REFIID iid, void* data, const D2D1_BITMAP_PROPERTIES* p,
                                               ID2D1Bitmap** b) override {
    return inner_->CreateSharedBitmap(iid, data, p, b);
  }
  HRESULT STDMETHODCALLTYPE CreateBitmapBrush(ID2D1Bitmap* bitmap, const D2D1_BITMAP_BRUSH_PROPERTIES* bp,
                                              const D2D1_BRUSH_PROPERTIES* p, ID2D1BitmapBrush** b) override {
    // The brush comes from the inner target, so a bitmap that the inner created on an earlier,
    // accepted call can still be used.
    return inner_->CreateBitmapBrush(bitmap, bp, p, b);
  }
  HRESULT STDMETHODCALLTYPE CreateSolidColorBrush(const D2D1_COLOR_F* c, const D2D1_BRUSH_PROPERTIES* p,
                                                  ID2D1SolidColorBrush** b) override {
    return inner_->CreateSolidColorBrush(c, p, b);
  }
  HRESULT STDMETHODCALLTYPE CreateGradientStopCollection(const D2D1_GRADIENT_STOP* stops, UINT count, D2D1_GAMMA gamma,
                                                         D2D1_EXTEND_MODE mode,
                                                         ID2D1GradientStopCollection** c) override {
    return inner_->CreateGradientStopCollection(stops, count, gamma, mode, c);
  }
  HRESULT STDMETHODCALLTYPE CreateLinearGradientBrush(const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES* lp,
                                                      const D2D1_BRUSH_PROPERTIES* p, ID2D1GradientStopCollection* c,
                                                      ID2D1LinearGradientBrush** b) override {
    return inner_->CreateLinearGradientBrush(lp, p, c, b);
  }
  HRESULT STDMETHODCALLTYPE CreateRadialGradientBrush(const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES* rp,
                                                      const D2D1_BRUSH_PROPERTIES* p, ID2D1GradientStopCollection* c,
                                                      ID2D1RadialGradientBrush** b) override {
    return inner_->CreateRadialGradientBrush(rp, p, c, b);
  }
  HRESULT STDMETHODCALLTYPE CreateCompatibleRenderTarget(const D2D1_SIZE_F* size, const D2D1_SIZE_U* pixelSize,
                                                         const D2D1_PIXEL_FORMAT* format,
                                                         D2D1_COMPATIBLE_RENDER_TARGET_OPTIONS options,
                                                         ID2D1BitmapRenderTarget** t) override {
    // The compatible target returned is the inner's own and is not wrapped. Bitmaps created
    // through it are never refused or counted.
    return inner_->CreateCompatibleRenderTarget(size, pixelSize, format, options, t);
  }
  HRESULT STDMETHODCALLTYPE CreateLayer(const D2D1_SIZE_F* size, ID2D1Layer** layer) override {
    return inner_->CreateLayer(size, layer);
  }
  HRESULT STDMETHODCALLTYPE CreateMesh(ID2D1Mesh** mesh) override { return inner_->CreateMesh(mesh); }
  void STDMETHODCALLTYPE DrawLine(D2D1_POINT_2F a, D2D1_POINT_2F b, ID2D1Brush* brush, FLOAT width,
                                  ID2D1StrokeStyle* style) override {
    inner_->DrawLine(a, b, brush, width, style);
  }
  void STDMETHODCALLTYPE DrawRectangle(const D2D1_RECT_F* r, ID2D1Brush* brush, FLOAT width,
                                       ID2D1StrokeStyle* style) override {
    inner_->DrawRectangle(r, brush, width, style);
  }
  void STDMETHODCALLTYPE FillRectangle(const D2D1_RECT_F* r, ID2D1Brush* brush) override {
    inner_->FillRectangle(r, brush);
  }
  void STDMETHODCALLTYPE DrawRoundedRectangle(const D2D1_ROUNDED_RECT* r, ID2D1Brush* brush, FLOAT width,
                                              ID2D1StrokeStyle* style) override {
    inner_->DrawRoundedRectangle(r, brush, width, style);
  }
  void STDMETHODCALLTYPE FillRoundedRectangle(const D2D1_ROUNDED_RECT* r, ID2D1Brush* brush) override {
    inner_->FillRoundedRectangle(r, brush);
  }
  void STDMETHODCALLTYPE DrawEllipse(const D2D1_ELLIPSE* e, ID2D1Brush* brush, FLOAT width,
                                     ID2D1StrokeStyle* style) override {
    inner_->DrawEllipse(e, brush, width, style);
  }
  void STDMETHODCALLTYPE FillEllipse(const D2D1_ELLIPSE* e, ID2D1Brush* brush) override {
    inner_->FillEllipse(e, brush);
  }
  void STDMETHODCALLTYPE DrawGeometry(ID2D1Geometry* g, ID2D1Brush* brush, FLOAT width,
                                      ID2D1StrokeStyle* style) override {
    inner_->DrawGeometry(g, brush, width, style);
  }
  void STDMETHODCALLTYPE FillGeometry(ID2D1Geometry* g, ID2D1Brush* brush, ID2D1Brush* opacity) override {
    inner_->FillGeometry(g, brush, opacity);
  }
  void STDMETHODCALLTYPE FillMesh(ID2D1Mesh* mesh, ID2D1Brush* brush) override { inner_->FillMesh(mesh, brush); }
  void STDMETHODCALLTYPE FillOpacityMask(ID2D1Bitmap* mask, ID2D1Brush* brush, D2D1_OPACITY_MASK_CONTENT content,
                                         const D2D1_RECT_F* dest, const D2D1_RECT_F* source) override {
    inner_->FillOpacityMask(mask, brush, content, dest, source);
  }
  void STDMETHODCALLTYPE DrawBitmap(ID2D1Bitmap* bitmap, const D2D1_RECT_F* dest, FLOAT opacity,
                                    D2D1_BITMAP_INTERPOLATION_MODE mode, const D2D1_RECT_F* source) override {
    inner_->DrawBitmap(bitmap, dest, opacity, mode, source);
  }
  void STDMETHODCALLTYPE DrawText(const WCHAR* text, UINT length, IDWriteTextFormat* format, const D2D1_RECT_F* rect,
                                  ID2D1Brush* brush, D2D1_DRAW_TEXT_OPTIONS options,
                                  DWRITE_MEASURING_MODE mode) override {
    inner_->DrawText(text, length, format, rect, brush, options, mode);
  }
  void STDMETHODCALLTYPE DrawTextLayout(D2D1_POINT_2F origin, IDWriteTextLayout* layout, ID2D1Brush* brush,
                                        D2D1_DRAW_TEXT_OPTIONS options) override {
    inner_->DrawTextLayout(origin, layout, brush, options);
  }
  void STDMETHODCALLTYPE DrawGlyphRun(D2D1_POINT_2F origin, const DWRITE_GLYPH_RUN* run, ID2D1Brush* brush,
                                      DWRITE_MEASURING_MODE mode) override {
    inner_->DrawGlyphRun(origin, run, brush, mode);
  }
  // Transform, antialias, text and tag state all live in the inner target. A Set call here
  // followed by the matching Get returns what the inner target stored.
  void STDMETHODCALLTYPE SetTransform(const D2D1_MATRIX_3X2_F* m) override { inner_->SetTransform(m); }
  void STDMETHODCALLTYPE GetTransform(D2D1_MATRIX_3X2_F* m) const override { inner_->GetTransform(m); }
  void STDMETHODCALLTYPE SetAntialiasMode(D2D1_ANTIALIAS_MODE mode) override { inner_->SetAntialiasMode(mode); }
  D2D1_ANTIALIAS_MODE STDMETHODCALLTYPE GetAntialiasMode() const override { return inner_->GetAntialiasMode(); }
  void STDMETHODCALLTYPE SetTextAntialiasMode(D2D1_TEXT_ANTIALIAS_MODE mode) override {
    inner_->SetTextAntialiasMode(mode);
  }
  D2D1_TEXT_ANTIALIAS_MODE STDMETHODCALLTYPE GetTextAntialiasMode() const override {
    return inner_->GetTextAntialiasMode();
  }
  void STDMETHODCALLTYPE SetTextRenderingParams(IDWriteRenderingParams* p) override {
    inner_->SetTextRenderingParams(p);
  }
  void STDMETHODCALLTYPE GetTextRenderingParams(IDWriteRenderingParams** p) const override {
    inner_->GetTextRenderingParams(p);
  }
  void STDMETHODCALLTYPE SetTags(D2D1_TAG a, D2D1_TAG b) override { inner_->SetTags(a, b); }
  void STDMETHODCALLTYPE GetTags(D2D1_TAG* a, D2D1_TAG* b) const override { inner_->GetTags(a, b); }
  void STDMETHODCALLTYPE PushLayer(const D2D1_LAYER_PARAMETERS* p, ID2D1Layer* layer) override {
    inner_->PushLayer(p, layer);
  }
  void STDMETHODCALLTYPE PopLayer() override { inner_->PopLayer(); }
  // Flush and EndDraw return the inner target's HRESULT unchanged. A frame whose upload was
  // refused can therefore still end with S_OK, and the failure is seen only through CreateBitmap's
  // result.
  HRESULT STDMETHODCALLTYPE Flush(D2D1_TAG* a, D2D1_TAG* b) override { return inner_->Flush(a, b); }
  void STDMETHODCALLTYPE SaveDrawingState(ID2D1DrawingStateBlock* block) const override {
    inner_->SaveDrawingState(block);
  }
  void STDMETHODCALLTYPE RestoreDrawingState(ID2D1DrawingStateBlock* block) override {
    inner_->RestoreDrawingState(block);
  }
  void STDMETHODCALLTYPE PushAxisAlignedClip(const D2D1_RECT_F* r, D2D1_ANTIALIAS_MODE mode) override {
    inner_->PushAxisAlignedClip(r, mode);
  }
  void STDMETHODCALLTYPE PopAxisAlignedClip() override { inner_->PopAxisAlignedClip(); }
  void STDMETHODCALLTYPE Clear(const D2D1_COLOR_F* c) override { inner_->Clear(c); }
  void STDMETHODCALLTYPE BeginDraw() override { inner_->BeginDraw(); }
  HRESULT STDMETHODCALLTYPE EndDraw(D2D1_TAG* a, D2D1_TAG* b) override { return inner_->EndDraw(a, b); }
#ifdef WIDL_EXPLICIT_AGGREGATE_RETURNS
  // Under this macro the interface declares the struct-returning getters with an out parameter.
  // The inner target's value is copied into *out, and out is returned.
  D2D1_PIXEL_FORMAT* STDMETHODCALLTYPE GetPixelFormat(D2D1_PIXEL_FORMAT* out) const override {
    *out = inner_->GetPixelFormat();
    return out;
  }
  D2D1_SIZE_F* STDMETHODCALLTYPE GetSize(D2D1_SIZE_F* out) const override {
    *out = inner_->GetSize();
    return out;
  }
  D2D1_SIZE_U* STDMETHODCALLTYPE GetPixelSize(D2D1_SIZE_U* out) const override {
    *out = inner_->GetPixelSize();
    return out;
  }
#else
  // Without the macro the same three getters return their structs by value, straight from the
  // inner target.
  D2D1_PIXEL_FORMAT STDMETHODCALLTYPE GetPixelFormat() const override { return inner_->GetPixelFormat(); }
  D2D1_SIZE_F STDMETHODCALLTYPE GetSize() const override { return inner_->GetSize(); }
  D2D1_SIZE_U STDMETHODCALLTYPE GetPixelSize() const override { return inner_->GetPixelSize(); }
#endif
  void STDMETHODCALLTYPE SetDpi(FLOAT x, FLOAT y) override { inner_->SetDpi(x, y); }
  void STDMETHODCALLTYPE GetDpi(FLOAT* x, FLOAT* y) const override { inner_->GetDpi(x, y); }
  // The reported maximum is the inner target's and is not lowered for the refused size. A caller
  // that checks it cannot tell that a refusal is coming.
  UINT32 STDMETHODCALLTYPE GetMaximumBitmapSize() const override { return inner_->GetMaximumBitmapSize(); }
  BOOL STDMETHODCALLTYPE IsSupported(const D2D1_RENDER_TARGET_PROPERTIES* p) const override {
    return inner_->IsSupported(p);
  }

 private:
  // Holds one reference to the wrapped target, which is released when this object is destroyed.
  Microsoft::WRL::ComPtr<ID2D1RenderTarget> inner_;
  // Set once at construction. There is no way to change which size is refused.
  D2D1_SIZE_U refusedSize_;
  // Only stop_refusing() clears this flag, and nothing sets it back. Once cleared, refusal does
  // not start again.
  bool refusing_ = true;
  // Starts at 0 and only goes up, once per refused call.
  int refusals_ = 0;
};

}  // namespace orvel::test
