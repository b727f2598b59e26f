/*
 * Builds an offscreen Direct2D target on a WIC bitmap and gets its pixels back out for tests.
 * create sets up COM, a WIC factory, a Direct2D factory (owned or borrowed), a premultiplied BGRA
 * bitmap and a render target on it. Drawing goes through target. read then copies the bitmap into
 * the pixels vector, and at and save_png work from that copy only. Calls must therefore run
 * create, then draw, then read, before any pixel is read or saved.
 */
#include "tests/render/wic_canvas.h"

#include <objbase.h>

#include <cstring>

namespace orvel::test {

using Microsoft::WRL::ComPtr;

namespace {

HRESULT ensure_com() {
  // The static initialiser runs CoInitializeEx once per process. RPC_E_CHANGED_MODE means the
  // thread is already in another apartment; COM stays usable, so it counts as success.
  static const HRESULT once = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  return once == RPC_E_CHANGED_MODE ? S_OK : once;
}

// The build passes the folder as a host path; Wine shows the host's root as Z:.
std::wstring frames_folder() {
  std::string path = ORVEL_FRAMES_DIR;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  // Each byte widens to one wide character.
  return std::wstring(path.begin(), path.end());
}

}  // namespace

HRESULT WicCanvas::create(UINT w, UINT h, ID2D1Factory* sharedFactory) {
  HRESULT hr = ensure_com();
  if (FAILED(hr)) return hr;
  width = w;
  height = h;
  hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic));
  if (FAILED(hr)) return hr;
  // A borrowed factory is only referenced by the ComPtr, so targets made from it share one
  // factory.
  if (sharedFactory != nullptr) {
    factory = sharedFactory;
  } else {
    hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                           reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
  }
  // 32bppPBGRA matches the DXGI B8G8R8A8 premultiplied format that Direct2D needs for a WIC
  // target.
  hr = wic->CreateBitmap(w, h, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &bitmap);
  if (FAILED(hr)) return hr;
  // At 96 DPI one device-independent unit is one pixel, so drawing coordinates equal pixel
  // coordinates.
  const D2D1_RENDER_TARGET_PROPERTIES props{D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                            {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED},
                                            96.0f,
                                            96.0f,
                                            D2D1_RENDER_TARGET_USAGE_NONE,
                                            D2D1_FEATURE_LEVEL_DEFAULT};
  return factory->CreateWicBitmapRenderTarget(bitmap.Get(), &props, &target);
}

// Locks the whole bitmap for reading and copies it row by row, because the lock's stride may be
// wider than width x 4.
HRESULT WicCanvas::read() {
  const WICRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  ComPtr<IWICBitmapLock> lock;
  HRESULT hr = bitmap->Lock(&all, WICBitmapLockRead, &lock);
  if (FAILED(hr)) return hr;
  UINT stride = 0;
  UINT size = 0;
  BYTE* data = nullptr;
  if (FAILED(hr = lock->GetStride(&stride)) || FAILED(hr = lock->GetDataPointer(&size, &data))) return hr;
  // Resizes to a tightly packed buffer, so at can index it without knowing the stride.
  pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (UINT y = 0; y < height; ++y) std::memcpy(&pixels[y * width * 4], data + y * stride, width * 4);
  return S_OK;
}

Bgra WicCanvas::at(int x, int y) const {
  // Index (y x width + x) x 4; the bytes are stored B, G, R, A.
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return Bgra{p[0], p[1], p[2], p[3]};
}

HRESULT WicCanvas::save_png(const std::string& name) const {
  ComPtr<IWICStream> stream;
  HRESULT hr = wic->CreateStream(&stream);
  if (FAILED(hr)) return hr;
  // The folder may be gone since the build made it (a cleaned tree).
  const std::wstring folder = frames_folder();
  // An existing folder is not an error. Any other failure is returned as its Win32 code.
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return HRESULT_FROM_WIN32(::GetLastError());
  }
  const std::wstring file = folder + L"/" + std::wstring(name.begin(), name.end()) + L".png";
  if (FAILED(hr = stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE))) return hr;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(hr = wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder))) return hr;
  if (FAILED(hr = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return hr;
  ComPtr<IWICBitmapFrameEncode> frame;
  if (FAILED(hr = encoder->CreateNewFrame(&frame, nullptr))) return hr;
  if (FAILED(hr = frame->Initialize(nullptr))) return hr;
  if (FAILED(hr = frame->SetSize(width, height))) return hr;
  // Frames are cleared to an opaque background, so premultiplied bytes are plain BGRA.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(hr = frame->SetPixelFormat(&format))) return hr;
  // SetPixelFormat may substitute the nearest format it supports. If it does, the buffer's layout
  // would not match, so the save is refused.
  if (format != GUID_WICPixelFormat32bppBGRA) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  if (FAILED(hr = frame->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()),
                                     const_cast<BYTE*>(pixels.data())))) {
    return hr;
  }
  if (FAILED(hr = frame->Commit())) return hr;
  // WIC needs the frame committed before the encoder, which flushes the PNG to the stream.
  return encoder->Commit();
}

}  // namespace orvel::test
