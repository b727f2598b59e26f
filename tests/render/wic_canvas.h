// A Direct2D render target on a 32bppPBGRA WIC bitmap whose pixels tests read back,
// and a way to keep each frame as a PNG under the build tree for people to look at.
#pragma once

#include <d2d1.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvel::test {

struct Bgra {
  int b = 0, g = 0, r = 0, a = 0;
};

struct WicCanvas {
  Microsoft::WRL::ComPtr<IWICImagingFactory> wic;
  Microsoft::WRL::ComPtr<ID2D1Factory> factory;
  Microsoft::WRL::ComPtr<IWICBitmap> bitmap;
  Microsoft::WRL::ComPtr<ID2D1RenderTarget> target;
  UINT width = 0;
  UINT height = 0;
  std::vector<std::uint8_t> pixels;  // filled by read(), rows top-down, stride width * 4

  // A new factory unless one is given (a host that keeps its factory across targets).
  [[nodiscard]] HRESULT create(UINT w, UINT h, ID2D1Factory* sharedFactory = nullptr);
  [[nodiscard]] HRESULT read();
  [[nodiscard]] Bgra at(int x, int y) const;
  // Writes <frames folder>/<name>.png; the frames folder is made when missing.
  [[nodiscard]] HRESULT save_png(const std::string& name) const;
};

}  // namespace orvel::test
