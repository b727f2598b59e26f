/*
 * Builds the device chain in a fixed order: a hardware Direct3D 11 device with BGRA support, the
 * DXGI factory of its adapter, a two-buffer flip swap chain at the clamped render size, and its
 * binding to the window or to a DirectComposition visual. Next come the frame-latency waitable, a
 * Direct2D context targeting back buffer 0, and the scene's resources. resize and
 * update_composition_transform keep swapWidth and swapHeight, the target bitmap and the visual's
 * scale consistent. The client and scaled-swap fields remember the last committed scale.
 * render_and_present draws through the scene, presents, and then reports the present to the
 * frame-latency helper.
 */
#include "engine/render_device.h"

#include <d3d11.h>

#include "engine/frame_latency.h"
#include "engine/render_size.h"

namespace orvel {

using Microsoft::WRL::ComPtr;

namespace {

// The same format is used for the swap chain and the Direct2D target bitmap; Direct2D on this
// device relies on D3D11_CREATE_DEVICE_BGRA_SUPPORT.
constexpr DXGI_FORMAT kFormat = DXGI_FORMAT_B8G8R8A8_UNORM;

DXGI_SWAP_CHAIN_DESC1 swap_chain_description(PixelSize size, bool composition) {
  DXGI_SWAP_CHAIN_DESC1 desc{};
  desc.Width = size.width;
  desc.Height = size.height;
  desc.Format = kFormat;
  desc.Stereo = FALSE;
  desc.SampleDesc = {1, 0};
  desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  desc.BufferCount = 2;
  // STRETCH lets the buffer size differ from the window's client area.
  desc.Scaling = DXGI_SCALING_STRETCH;
  // Composition uses sequential flips with premultiplied alpha; window mode discards and ignores
  // alpha.
  desc.SwapEffect = composition ? DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL : DXGI_SWAP_EFFECT_FLIP_DISCARD;
  desc.AlphaMode = composition ? DXGI_ALPHA_MODE_PREMULTIPLIED : DXGI_ALPHA_MODE_IGNORE;
  // The same flag must be passed again to ResizeBuffers.
  desc.Flags = DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT;
  return desc;
}

}  // namespace

bool RenderDevice::create(HWND surface, std::uint32_t displayWidth, std::uint32_t displayHeight, std::uint8_t efficient,
                          std::uint8_t composition) {
  // DXGI on some systems accepts a window that no longer exists; fail here instead of
  // presenting into nothing.
  if (!::IsWindow(surface)) return false;

  ComPtr<ID3D11Device> d3dDevice;
  // Hardware only; without a hardware device, creation fails.
  if (FAILED(::D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT, nullptr,
                                 0, D3D11_SDK_VERSION, &d3dDevice, nullptr, nullptr)))
    return false;
  ComPtr<IDXGIDevice> dxgiDevice;
  ComPtr<IDXGIAdapter> adapter;
  ComPtr<IDXGIFactory2> dxgiFactory;
  // The swap chain must come from the factory of the adapter that owns this device.
  if (FAILED(d3dDevice.As(&dxgiDevice)) || FAILED(dxgiDevice->GetAdapter(&adapter)) ||
      FAILED(adapter->GetParent(IID_PPV_ARGS(&dxgiFactory))))
    return false;

  // Recorded before the swap chain exists because update_composition_transform divides by them.
  // Example: a 3840 x 2160 display with Efficient gives 1280 x 720.
  const PixelSize size = clamp_render_size(displayWidth, displayHeight, efficient != 0);
  swapWidth = size.width;
  swapHeight = size.height;

  const DXGI_SWAP_CHAIN_DESC1 desc = swap_chain_description(size, composition != 0);
  const HRESULT made =
      composition ? dxgiFactory->CreateSwapChainForComposition(d3dDevice.Get(), &desc, nullptr, &swapChain)
                  : dxgiFactory->CreateSwapChainForHwnd(d3dDevice.Get(), surface, &desc, nullptr, nullptr, &swapChain);
  // Setting the frame latency on the new swap chain must succeed too.
  if (FAILED(made) || FAILED(limit_frame_latency(swapChain.Get()))) return false;

  if (!composition) {
    (void)dxgiFactory->MakeWindowAssociation(surface, DXGI_MWA_NO_ALT_ENTER);
  } else {
    // The visual shows the swap chain as the root of a topmost target on the surface. The first
    // scale and Commit happen in update_composition_transform, which has to succeed as well.
    if (FAILED(::DCompositionCreateDevice(dxgiDevice.Get(), IID_PPV_ARGS(&compositionDevice))) ||
        FAILED(compositionDevice->CreateTargetForHwnd(surface, TRUE, &compositionTarget)) ||
        FAILED(compositionDevice->CreateVisual(&compositionVisual)) ||
        FAILED(compositionVisual->SetContent(swapChain.Get())) ||
        FAILED(compositionTarget->SetRoot(compositionVisual.Get())) || !update_composition_transform(surface))
      return false;
  }

  // Owned here, and closed first when the record is destroyed.
  waitable.reset(open_frame_latency_waitable(swapChain.Get()));
  if (!waitable) return false;

  ComPtr<ID2D1Device> d2dDevice;
  // A single-threaded factory, so all Direct2D use has to stay on one thread.
  if (FAILED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory1), nullptr,
                                 reinterpret_cast<void**>(factory.GetAddressOf()))) ||
      FAILED(factory->CreateDevice(dxgiDevice.Get(), &d2dDevice)) ||
      FAILED(d2dDevice->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE, &deviceContext)))
    return false;
  // One drawing unit is one swap-chain pixel.
  deviceContext->SetDpi(96.0f, 96.0f);
  deviceContext->SetUnitMode(D2D1_UNIT_MODE_PIXELS);

  // The scene's resources are made only after the context has its target.
  return create_target_bitmap() && scene.create_resources(deviceContext.Get(), factory.Get());
}

bool RenderDevice::create_target_bitmap() {
  ComPtr<IDXGISurface> backBuffer;
  if (FAILED(swapChain->GetBuffer(0, IID_PPV_ARGS(&backBuffer)))) return false;
  // The old bitmap is released before a new one is made on the current back buffer.
  targetBitmap.Reset();
  D2D1_BITMAP_PROPERTIES1 props{};
  // The alpha mode has to match the swap chain's, which a non-null compositionDevice shows.
  props.pixelFormat = {kFormat, compositionDevice ? D2D1_ALPHA_MODE_PREMULTIPLIED : D2D1_ALPHA_MODE_IGNORE};
  props.dpiX = 96.0f;
  props.dpiY = 96.0f;
  // The back buffer is only drawn into, never read as a source.
  props.bitmapOptions = D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_CANNOT_DRAW;
  if (FAILED(deviceContext->CreateBitmapFromDxgiSurface(backBuffer.Get(), &props, &targetBitmap))) return false;
  deviceContext->SetTarget(targetBitmap.Get());
  return true;
}

bool RenderDevice::update_composition_transform(HWND surface) {
  if (!compositionVisual) return true;
  // A window that cannot be measured (gone with its host) fails like a failed Commit.
  RECT client{};
  if (!::GetClientRect(surface, &client)) return false;
  // Sizes below 1 are raised to 1, so the scale never collapses to zero.
  const auto cw = static_cast<std::uint32_t>(client.right < 1 ? 1 : client.right);
  const auto ch = static_cast<std::uint32_t>(client.bottom < 1 ? 1 : client.bottom);
  // Example: client 1920 x 1080 over a 1280 x 720 swap chain gives a 1.5 x 1.5 scale, committed
  // once and then skipped until either size changes.
  if (cw == clientWidth && ch == clientHeight && swapWidth == scaledSwapWidth && swapHeight == scaledSwapHeight)
    return true;
  const D2D_MATRIX_3X2_F scale = D2D1::Matrix3x2F::Scale(static_cast<float>(cw) / static_cast<float>(swapWidth),
                                                         static_cast<float>(ch) / static_cast<float>(swapHeight));
  if (FAILED(compositionVisual->SetTransform(scale)) || FAILED(compositionDevice->Commit())) return false;
  // Stored only after a successful Commit, so a failure is tried again on the next call.
  clientWidth = cw;
  clientHeight = ch;
  scaledSwapWidth = swapWidth;
  scaledSwapHeight = swapHeight;
  return true;
}

bool RenderDevice::resize(HWND surface, std::uint32_t displayWidth, std::uint32_t displayHeight,
                          std::uint8_t efficient) {
  if (!::IsWindow(surface)) return false;
  const PixelSize size = clamp_render_size(displayWidth, displayHeight, efficient != 0);
  // An unchanged size may still need a new scale for a changed client area.
  if (size == PixelSize{swapWidth, swapHeight}) return update_composition_transform(surface);
  // Every reference to a back buffer must be gone before the buffers change.
  deviceContext->SetTarget(nullptr);
  targetBitmap.Reset();
  // A buffer count of 0 and DXGI_FORMAT_UNKNOWN keep the existing count and format. On failure the
  // context is left without a target.
  if (FAILED(swapChain->ResizeBuffers(0, size.width, size.height, DXGI_FORMAT_UNKNOWN,
                                      DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT)))
    return false;
  swapWidth = size.width;
  swapHeight = size.height;
  return create_target_bitmap() && update_composition_transform(surface);
}

HRESULT RenderDevice::render_and_present(const WallpaperSettings& settings, std::uint32_t presetIndex,
                                         const std::array<float, 32>& levels, std::uint32_t syncInterval,
                                         const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                                         float discAngle, const PlaybackState& playback) {
  const D2D1_SIZE_F size = D2D1::SizeF(static_cast<float>(swapWidth), static_cast<float>(swapHeight));
  // Drawn at the swap size; a failed draw returns before Present.
  const HRESULT drawn = scene.draw_scene(settings, presetIndex, levels, size, 0, widget, track, discAngle, playback);
  if (FAILED(drawn)) return drawn;
  const HRESULT presented = swapChain->Present(syncInterval, 0);
  // Called after every Present, whatever its result.
  frame_presented(waitable.get());
  return presented;
}

// DXGI_PRESENT_TEST checks for occlusion without showing a frame.
HRESULT RenderDevice::present_test() { return swapChain->Present(0, DXGI_PRESENT_TEST); }

}  // namespace orvel
