// RenderDevice on an ordinary window, paced by the test substitute of the frame-latency
// source: frames drawn by the scene renderer reach the swap chain, resizing follows the
// display, and a destroyed window is reported.
#include "engine/render_device.h"

#include <d3d11.h>
#include <gtest/gtest.h>

#include <vector>

#include "settings/platform/owned.h"
#include "tests/tools/test_com_object.h"

namespace orvel {
namespace {

using Microsoft::WRL::ComPtr;

// The class is registered once for the whole suite and reused by every test's window.
constexpr wchar_t kTestWindowClass[] = L"OrvelRenderDeviceTest";
// The three channels are distinct, so a swapped red and blue in the read-back pixel would fail the
// comparison.
constexpr ColorRef kBackground = make_colorref(0x20, 0x90, 0xE0);

LRESULT CALLBACK test_window_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  return ::DefWindowProcW(w, m, wp, lp);
}

// A Blank canvas without layers or media widget draws only its background colour.
WallpaperSettings blank_canvas() {
  // The background is the only thing drawn, so every pixel of a presented frame must equal it.
  WallpaperSettings s;
  s.look.Style = static_cast<std::uint32_t>(WallpaperStyle::BlankCanvas);
  s.look.Background = kBackground;
  return s;
}

class RenderDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = test_window_proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kTestWindowClass;
    ::RegisterClassW(&wc);
  }

  void SetUp() override {
    // A fresh visible 960 x 540 window is made for each test. Tests reset it to get the handle of
    // a destroyed window.
    window.reset(::CreateWindowExW(0, kTestWindowClass, L"render device", WS_POPUP | WS_VISIBLE, 0, 0, 960, 540,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window);
  }

  // Waits for the next presentation slot, then draws and presents one frame.
  HRESULT frame(RenderDevice& device) {
    // It waits at most 5 s. E_ABORT tells a presentation slot that never came apart from a failed
    // present.
    if (::WaitForSingleObject(device.waitable.get(), 5000) != WAIT_OBJECT_0) return E_ABORT;
    // The scene is drawn from the test settings with no track and an empty playback state.
    return device.render_and_present(settings, 0, {}, 1, settings.widget, nullptr, 0.0f, PlaybackState{});
  }

  static DXGI_SWAP_CHAIN_DESC1 description(RenderDevice& device) {
    DXGI_SWAP_CHAIN_DESC1 desc{};
    // EXPECT rather than ASSERT lets this return a value. On failure the zeroed description makes
    // the caller's size checks fail too.
    EXPECT_HRESULT_SUCCEEDED(device.swapChain->GetDesc1(&desc));
    return desc;
  }

  // The pixel of back buffer 0 as B, G, R, A bytes in one little-endian word. With two
  // flip buffers, two frames of one colour leave it in both.
  static std::uint32_t back_buffer_pixel(RenderDevice& device, UINT x, UINT y) {
    ComPtr<ID3D11Texture2D> buffer;
    ComPtr<ID3D11Device> d3d;
    ComPtr<ID3D11DeviceContext> context;
    // The back buffer cannot be read by the CPU directly. It is copied into a staging texture with
    // CPU read access, built from its own description.
    if (FAILED(device.swapChain->GetBuffer(0, IID_PPV_ARGS(&buffer)))) return 0;
    buffer->GetDevice(&d3d);
    d3d->GetImmediateContext(&context);
    D3D11_TEXTURE2D_DESC desc{};
    buffer->GetDesc(&desc);
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    ComPtr<ID3D11Texture2D> staging;
    if (FAILED(d3d->CreateTexture2D(&desc, nullptr, &staging))) return 0;
    context->CopyResource(staging.Get(), buffer.Get());
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (FAILED(context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return 0;
    const std::uint32_t pixel =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch)[x];
    context->Unmap(staging.Get(), 0);
    return pixel;
  }

  // The swap chain has the size; two frames later the background fills it to its corners.
  void expect_presents_at(RenderDevice& device, UINT width, UINT height) {
    const DXGI_SWAP_CHAIN_DESC1 desc = description(device);
    EXPECT_EQ(desc.Width, width);
    EXPECT_EQ(desc.Height, height);
    // Two frames are needed so that both flip buffers hold the background before buffer 0 is read.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(frame(device), S_OK) << width << "x" << height << " frame " << i;
    // Checking opposite corners shows the frame covers the whole new size, not an older, smaller
    // one.
    EXPECT_EQ(back_buffer_pixel(device, 0, 0), kBackgroundPixel);
    EXPECT_EQ(back_buffer_pixel(device, width - 1, height - 1), kBackgroundPixel);
  }

  // B8G8R8A8 read as a little-endian word is 0xAARRGGBB, with alpha fully opaque.
  static constexpr std::uint32_t kBackgroundPixel =
      0xFF000000u | (color_red(kBackground) << 16) | (color_green(kBackground) << 8) | color_blue(kBackground);

  win::UniqueWindow window;
  WallpaperSettings settings = blank_canvas();
};

// DirectComposition cannot be made here, so composition mode's visual and device are
// stand-ins that record what they are asked to do.
class FakeVisual final : public test::TestComObject<IDCompositionVisual> {
 public:
  // Only the matrix overload of SetTransform records. Every other call returns E_NOTIMPL, so any
  // unexpected use fails.
  std::vector<D2D_MATRIX_3X2_F> transforms;

  HRESULT STDMETHODCALLTYPE SetTransform(const D2D_MATRIX_3X2_F& m) override {
    transforms.push_back(m);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetTransform(IDCompositionTransform*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOffsetX(float) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOffsetX(IDCompositionAnimation*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOffsetY(float) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetOffsetY(IDCompositionAnimation*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTransformParent(IDCompositionVisual*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEffect(IDCompositionEffect*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBitmapInterpolationMode(DCOMPOSITION_BITMAP_INTERPOLATION_MODE) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetBorderMode(DCOMPOSITION_BORDER_MODE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetClip(const D2D_RECT_F&) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetClip(IDCompositionClip*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetContent(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddVisual(IDCompositionVisual*, BOOL, IDCompositionVisual*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveVisual(IDCompositionVisual*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveAllVisuals() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCompositeMode(DCOMPOSITION_COMPOSITE_MODE) override { return E_NOTIMPL; }
};

class FakeCompositionDevice final : public test::TestComObject<IDCompositionDevice> {
 public:
  int commits = 0;
  // The test sets this to make Commit fail and then succeed again.
  HRESULT commitResult = S_OK;

  HRESULT STDMETHODCALLTYPE Commit() override {
    ++commits;
    return commitResult;
  }
  HRESULT STDMETHODCALLTYPE WaitForCommitCompletion() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFrameStatistics(DCOMPOSITION_FRAME_STATISTICS*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateTargetForHwnd(HWND, BOOL, IDCompositionTarget**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateVisual(IDCompositionVisual**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateSurface(UINT, UINT, DXGI_FORMAT, DXGI_ALPHA_MODE, IDCompositionSurface**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateVirtualSurface(UINT, UINT, DXGI_FORMAT, DXGI_ALPHA_MODE,
                                                 IDCompositionVirtualSurface**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateSurfaceFromHandle(HANDLE, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateSurfaceFromHwnd(HWND, IUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateTranslateTransform(IDCompositionTranslateTransform**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateScaleTransform(IDCompositionScaleTransform**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateRotateTransform(IDCompositionRotateTransform**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateSkewTransform(IDCompositionSkewTransform**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateMatrixTransform(IDCompositionMatrixTransform**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateTransformGroup(IDCompositionTransform**, UINT, IDCompositionTransform**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateTranslateTransform3D(IDCompositionTranslateTransform3D**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateScaleTransform3D(IDCompositionScaleTransform3D**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateRotateTransform3D(IDCompositionRotateTransform3D**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateMatrixTransform3D(IDCompositionMatrixTransform3D**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateTransform3DGroup(IDCompositionTransform3D**, UINT,
                                                   IDCompositionTransform3D**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateEffectGroup(IDCompositionEffectGroup**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateRectangleClip(IDCompositionRectangleClip**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateAnimation(IDCompositionAnimation**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CheckDeviceState(BOOL*) override { return E_NOTIMPL; }
};

// Only the two diagonal entries may be nonzero, so no rotation, skew or offset is allowed.
void expect_scale(const D2D_MATRIX_3X2_F& m, float sx, float sy) {
  EXPECT_FLOAT_EQ(m._11, sx);
  EXPECT_FLOAT_EQ(m._22, sy);
  EXPECT_EQ(m._12, 0.0f);
  EXPECT_EQ(m._21, 0.0f);
  EXPECT_EQ(m._31, 0.0f);
  EXPECT_EQ(m._32, 0.0f);
}

// Making a device is slow under Wine, so each test walks one device through a story.
TEST_F(RenderDeviceTest, PresentsFramesDrawnByTheSceneAndFollowsTheDisplaySize) {
  RenderDevice device;
  // The last two arguments are 0, so the swap chain takes the full 960 x 540.
  ASSERT_TRUE(device.create(window.get(), 960, 540, 0, 0));
  const DXGI_SWAP_CHAIN_DESC1 desc = description(device);
  EXPECT_EQ(desc.Format, DXGI_FORMAT_B8G8R8A8_UNORM);
  EXPECT_EQ(desc.BufferCount, 2u);
  EXPECT_EQ(desc.SwapEffect, DXGI_SWAP_EFFECT_FLIP_DISCARD);
  expect_presents_at(device, 960, 540);
  // present_test must report S_OK for a visible window, meaning it is not treated as occluded.
  EXPECT_EQ(device.present_test(), S_OK);  // a visible window is not occluded

  // The last argument 0 keeps the full size.
  ASSERT_TRUE(device.resize(window.get(), 1280, 800, 0));
  expect_presents_at(device, 1280, 800);

  // 2560 x 1600 with Efficient: 1152 x 720; asking again changes nothing.
  ASSERT_TRUE(device.resize(window.get(), 2560, 1600, 1));
  ASSERT_TRUE(device.resize(window.get(), 2560, 1600, 1));
  expect_presents_at(device, 1152, 720);
}

TEST_F(RenderDeviceTest, EfficientStartsSmallAndAGoneWindowIsReported) {
  RenderDevice device;
  // Created with the fourth argument at 1, 1920 x 1080 starts at 1280 x 720, the same 720 height
  // at 16:9.
  ASSERT_TRUE(device.create(window.get(), 1920, 1080, 1, 0));
  expect_presents_at(device, 1280, 720);

  const HWND gone = window.get();
  window.reset();
  // Asking for the size already in use still fails, so the window is checked even when nothing
  // would change.
  EXPECT_FALSE(device.resize(gone, 1920, 1080, 1));  // the size in use
  EXPECT_FALSE(device.resize(gone, 960, 540, 0));
  RenderDevice late;
  // A new device cannot be created on a destroyed window either.
  EXPECT_FALSE(late.create(gone, 960, 540, 0, 0));
}

// The visual scales the swap chain to the window's client area, and sets it again only
// when either changed; a failed Commit or a window that cannot be measured fails.
TEST_F(RenderDeviceTest, CompositionScaleFollowsTheClientAreaAndFailsForAGoneWindow) {
  RenderDevice device;
  Microsoft::WRL::ComPtr<FakeVisual> visual;
  Microsoft::WRL::ComPtr<FakeCompositionDevice> composition;
  visual.Attach(new FakeVisual);
  composition.Attach(new FakeCompositionDevice);
  // The fakes are injected directly and the swap size is set by hand, so no swap chain is made in
  // this test.
  device.compositionVisual = visual;
  device.compositionDevice = composition;
  device.swapWidth = 1920;
  device.swapHeight = 1080;

  // The scale is 960 / 1920 = 0.5 on both axes, applied with one Commit.
  ASSERT_TRUE(device.update_composition_transform(window.get()));  // a 960 x 540 client area
  ASSERT_EQ(visual->transforms.size(), 1u);
  expect_scale(visual->transforms.back(), 0.5f, 0.5f);
  EXPECT_EQ(composition->commits, 1);
  // Neither the client area nor the swap size changed, so no transform is set.
  ASSERT_TRUE(device.update_composition_transform(window.get()));
  EXPECT_EQ(visual->transforms.size(), 1u) << "nothing changed, nothing set";

  device.swapWidth = 1280;
  device.swapHeight = 720;
  composition->commitResult = E_FAIL;
  // The transform is set (the second recorded), but the failed Commit makes the call fail.
  EXPECT_FALSE(device.update_composition_transform(window.get()));
  composition->commitResult = S_OK;
  // The transform is set again as the third: 960 / 1280 = 0.75. The state after a failed Commit is
  // not kept as current.
  ASSERT_TRUE(device.update_composition_transform(window.get())) << "a failed Commit is tried again";
  ASSERT_EQ(visual->transforms.size(), 3u);
  expect_scale(visual->transforms.back(), 0.75f, 0.75f);

  const HWND gone = window.get();
  window.reset();
  // The window can no longer be measured, so the call fails before setting any transform.
  EXPECT_FALSE(device.update_composition_transform(gone));
  EXPECT_EQ(visual->transforms.size(), 3u) << "no scale for a window that cannot be measured";
}

}  // namespace
}  // namespace orvel
