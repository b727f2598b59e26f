// The live wallpaper's graphics device: a Direct3D 11 device, a flip-model swap chain
// on the surface window (directly, or through a DirectComposition visual), a Direct2D
// context drawing into the back buffer, and the scene renderer. The host makes it on
// attach and destroys it on detach or on the first failure, then makes a new one later.
#pragma once

#include <d2d1_1.h>
#include <dcomp.h>
#include <dxgi1_2.h>
#include <windows.h>
#include <wrl/client.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/engine_deps.h"
#include "settings/platform/owned.h"
#include "settings/settings_record.h"

namespace orvel {

// Members are destroyed in reverse order: the waitable closes first, then the scene
// goes, then the Direct2D target, context and factory, the composition objects and
// last the swap chain.
struct RenderDevice {
  RenderDevice() = default;
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // composition: present through a DirectComposition visual scaled to the window
  // instead of a swap chain for the window itself. False at the first failing step;
  // the caller then destroys the record.
  [[nodiscard]] bool create(HWND surface, std::uint32_t displayWidth, std::uint32_t displayHeight,
                            std::uint8_t efficient, std::uint8_t composition);
  // Follows a new display size or Efficient value.
  [[nodiscard]] bool resize(HWND surface, std::uint32_t displayWidth, std::uint32_t displayHeight,
                            std::uint8_t efficient);
  // Draws one frame and presents it; DXGI_STATUS_OCCLUDED means the output is covered.
  [[nodiscard]] HRESULT render_and_present(const WallpaperSettings& settings, std::uint32_t presetIndex,
                                           const BandLevels& levels, std::uint32_t syncInterval,
                                           const WidgetSettings& widget, const std::shared_ptr<const Track>& track,
                                           float discAngle, const PlaybackState& playback);
  // Presents nothing; reports DXGI_STATUS_OCCLUDED while the output is covered.
  [[nodiscard]] HRESULT present_test();
  // Composition mode: scales the visual to the surface's client area when that or the
  // swap size changed since the last success. False when the window cannot be read or
  // the scale cannot be committed; true in window mode.
  [[nodiscard]] bool update_composition_transform(HWND surface);

  Microsoft::WRL::ComPtr<IDXGISwapChain1> swapChain;
  Microsoft::WRL::ComPtr<IDCompositionDevice> compositionDevice;
  Microsoft::WRL::ComPtr<IDCompositionTarget> compositionTarget;
  Microsoft::WRL::ComPtr<IDCompositionVisual> compositionVisual;
  Microsoft::WRL::ComPtr<ID2D1Factory1> factory;
  Microsoft::WRL::ComPtr<ID2D1DeviceContext> deviceContext;
  Microsoft::WRL::ComPtr<ID2D1Bitmap1> targetBitmap;
  SceneRenderer scene;
  win::UniqueHandle waitable;  // the main loop waits on it before it draws
  std::uint32_t swapWidth = 0;
  std::uint32_t swapHeight = 0;
  std::uint32_t clientWidth = 0;
  std::uint32_t clientHeight = 0;
  std::uint32_t scaledSwapWidth = 0;
  std::uint32_t scaledSwapHeight = 0;

 private:
  [[nodiscard]] bool create_target_bitmap();
};

}  // namespace orvel
