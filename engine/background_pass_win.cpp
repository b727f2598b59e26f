#include "engine/background_pass_win.h"

#include <windows.h>

#include <d2d1.h>
#include <shobjidl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "engine/background_rules.h"
#include "engine/engine_deps.h"
#include "engine/render_size.h"
#include "settings/path_rules.h"
#include "settings/platform/owned.h"

namespace orvel {

namespace {

using Microsoft::WRL::ComPtr;

bool enter_apartment(void*) { return SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

void leave_apartment(void*) { ::CoUninitialize(); }

std::wstring previous_background_path(const BackgroundWork& work, std::wstring_view monitorId) {
  return path_in(work.data_folder(), previous_record_name(monitorId));
}

// Draws the request's design once, at width x height, into pixels (4 x width x height
// bytes, rows top to bottom).
bool render_still_frame(const BackgroundRequest& request, PixelSize size, char* pixels) {
  ComPtr<IWICImagingFactory> wic;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic))))
    return false;
  ComPtr<IWICBitmap> bitmap;
  if (FAILED(wic->CreateBitmap(size.width, size.height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &bitmap)))
    return false;
  ComPtr<ID2D1Factory> factory;
  if (FAILED(::D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                 reinterpret_cast<void**>(factory.GetAddressOf()))))
    return false;
  const D2D1_RENDER_TARGET_PROPERTIES properties{D2D1_RENDER_TARGET_TYPE_SOFTWARE,
                                                 {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                                 96.0f,
                                                 96.0f,
                                                 D2D1_RENDER_TARGET_USAGE_NONE,
                                                 D2D1_FEATURE_LEVEL_DEFAULT};
  ComPtr<ID2D1RenderTarget> target;
  if (FAILED(factory->CreateWicBitmapRenderTarget(bitmap.Get(), &properties, &target))) return false;
  {
    SceneRenderer renderer;
    if (!renderer.create_resources(target.Get(), factory.Get())) return false;
    WidgetSettings widget;
    widget.ShowCover = 0;  // a still frame has no song to show
    const D2D1_SIZE_F frame{static_cast<float>(size.width), static_cast<float>(size.height)};
    if (FAILED(renderer.draw_scene(request.visual, request.paletteIndex, still_frame_levels(request.visual.response),
                                   frame, 0, widget, nullptr, 0.0f, PlaybackState{})))
      return false;
  }
  const UINT stride = 4 * size.width;
  return SUCCEEDED(bitmap->CopyPixels(nullptr, stride, stride * size.height, reinterpret_cast<BYTE*>(pixels)));
}

const StillFrameDrawing kSystemDrawing{draw_still_frame, nullptr};

// Renders the still frame at the size of the monitor's display and writes it to path.
// A closing manager stops it before the long steps: the rendering and the write.
bool write_still_frame(const BackgroundWork& work, const StillFrameDrawing& drawing, const BackgroundRequest& request,
                       const RECT& monitor, const std::wstring& path) {
  if (work.closing()) return false;
  const std::uint64_t pixels =
      display_pixels(::MonitorFromPoint(POINT{monitor.left, monitor.top}, MONITOR_DEFAULTTOPRIMARY));
  const PixelSize size = clamp_render_size(display_width(pixels), display_height(pixels), false);
  const std::uint64_t bytes = bmp32_file_size(size.width, size.height);
  // Up to 130 MB: a machine short of memory fails this pass instead of the engine. Left
  // uninitialised: the header and the rendered rows fill every byte.
  const std::unique_ptr<char[]> file(new (std::nothrow) char[bytes]);
  if (!file) return false;
  const std::span<char> whole(file.get(), bytes);
  return drawing.draw(request, size, file.get() + kBmpHeaderBytes, drawing.context) && !work.closing() &&
         fill_bmp32_header(whole, size.width, size.height) &&
         write_file_atomically(path, std::string_view(whole.data(), whole.size()), true);
}

bool save_previous_background(IDesktopWallpaper* wallpaper, const std::wstring& recordPath, std::wstring_view monitorId,
                              const std::wstring& current) {
  COLORREF color = 0;
  if (FAILED(wallpaper->GetBackgroundColor(&color))) color = 0;
  return write_file_atomically(recordPath, encode_previous_record(monitorId, {current, color}), true);
}

// Puts the monitor's recorded background back; false when the record is missing or
// damaged (the engine's file stays) or the background cannot be set.
bool restore_monitor(const BackgroundWork& work, IDesktopWallpaper* wallpaper, const wchar_t* monitorId) {
  const std::wstring recordPath = previous_background_path(work, monitorId);
  const std::optional<std::string> bytes = read_small_file(recordPath, kMaxRecordBytes);
  if (!bytes) return false;
  const std::optional<PreviousBackground> previous = parse_previous_record(*bytes, monitorId);
  if (!previous) return false;
  // A recorded picture is handed back only while it is still a plain file on a safe path.
  if (!previous->path.empty())
    return is_safe_plain_file(previous->path) && SUCCEEDED(wallpaper->SetWallpaper(monitorId, previous->path.c_str()));
  // A solid colour is set as a one-pixel picture of that colour.
  const std::wstring colorPath = recordPath + kPreviousColorExtension;
  return write_file_atomically(colorPath, solid_color_bmp(previous->color), true) &&
         SUCCEEDED(wallpaper->SetWallpaper(monitorId, colorPath.c_str()));
}

bool run_pass(const BackgroundWork& work, const BackgroundRequest& request, void* context) {
  const StillFrameDrawing& drawing = *static_cast<const StillFrameDrawing*>(context);
  ComPtr<IDesktopWallpaper> wallpaper;
  if (FAILED(::CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&wallpaper)))) return false;
  UINT count = 0;
  if (FAILED(wallpaper->GetMonitorDevicePathCount(&count)) || count == 0) return false;
  const std::wstring pathA = path_in(work.data_folder(), kStillFileA);
  const std::wstring pathB = path_in(work.data_folder(), kStillFileB);
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  if (!::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) return false;

  const bool enabled = request.enabled == 1;
  bool allOk = true;
  bool setOk = false;
  for (UINT i = 0; i < count && work.goes_on(request); ++i) {
    win::UniqueCoTaskMemString id;
    if (FAILED(wallpaper->GetMonitorDevicePathAt(i, id.put())) || !id) continue;
    RECT rect{};
    if (wallpaper->GetMonitorRECT(id.get(), &rect) != S_OK) continue;
    win::UniqueCoTaskMemString shown;
    if (FAILED(wallpaper->GetWallpaper(id.get(), shown.put()))) {
      allOk = false;
      continue;
    }
    const std::wstring current = shown ? shown.get() : L"";
    const StillFile file = same_path(current, pathA)   ? StillFile::A
                           : same_path(current, pathB) ? StillFile::B
                                                       : StillFile::None;
    const MonitorPlan plan = plan_monitor(enabled, ::EqualRect(&rect, &primary.rcMonitor) != FALSE, file);
    if (plan.step == MonitorStep::Restore) {
      allOk = restore_monitor(work, wallpaper.Get(), id.get()) && allOk;
    } else if (plan.step == MonitorStep::SetStill) {
      const std::wstring& target = plan.target == StillFile::A ? pathA : pathB;
      // A monitor whose frame cannot be made, or whose own background cannot be
      // remembered, keeps what it shows.
      if (!write_still_frame(work, drawing, request, rect, target)) continue;
      if (!work.goes_on(request)) continue;
      if (plan.recordPrevious &&
          !save_previous_background(wallpaper.Get(), previous_background_path(work, id.get()), id.get(), current))
        continue;
      if (!work.goes_on(request)) continue;
      setOk = SUCCEEDED(wallpaper->SetWallpaper(id.get(), target.c_str()));
    }
  }
  return pass_succeeded(enabled, setOk, allOk);
}

}  // namespace

bool draw_still_frame(const BackgroundRequest& request, PixelSize size, char* pixels, void*) {
  return render_still_frame(request, size, pixels);
}

BackgroundPlatform system_background_platform() { return background_platform_drawing_with(kSystemDrawing); }

BackgroundPlatform background_platform_drawing_with(const StillFrameDrawing& drawing) {
  // The pass only reads the drawing through its context.
  return BackgroundPlatform{enter_apartment, leave_apartment, run_pass, const_cast<StillFrameDrawing*>(&drawing)};
}

}  // namespace orvel
