/*
 * Reads a thumbnail stream fully into memory under a size cap, a time limit and the stop event,
 * then decodes PNG or JPEG bytes with WIC. The frame is scaled to cover_target_size and converted
 * to 32-bit premultiplied BGRA, giving a width, height and pixel buffer of width × height × 4
 * bytes.
 */
#include "music/cover_decode_win.h"

#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "settings/platform/com_adopt.h"

#include <limits>

namespace orvel {

using Microsoft::WRL::ComPtr;

std::optional<std::vector<std::uint8_t>> read_cover_file(IStream* stream, const SyncEvent& stop,
                                                         std::uint64_t (*now_ms)()) {
  if (stream == nullptr) return std::nullopt;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
  // The 64-bit size is compared with the cap before it is cast to size_t, so an oversized stream
  // is rejected before any cast or allocation.
  if (stat.cbSize.QuadPart > kMaxCoverFileBytes ||
      !cover_file_size_ok(static_cast<std::size_t>(stat.cbSize.QuadPart))) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  std::size_t filled = 0;
  const std::uint64_t started = now_ms();
  // One Read may deliver less than asked (a stream over a download, a pipe); keep
  // reading while it makes progress, but only for as long as opening the stream may take.
  while (filled < bytes.size()) {
    // Stop is polled without waiting, and the deadline counts from the first read, not the last
    // one.
    if (wait_for(stop, 0) != kWaitTimeout || now_ms() - started >= kCoverReadDeadlineMs) return std::nullopt;
    const auto wanted = static_cast<ULONG>(bytes.size() - filled);
    ULONG got = 0;
    if (FAILED(stream->Read(bytes.data() + filled, wanted, &got))) return std::nullopt;
    // A zero-byte read would loop until the deadline, and a count above the request cannot be
    // trusted, so both fail.
    if (got == 0 || got > wanted) return std::nullopt;
    filled += got;
  }
  return bytes;
}

std::optional<DecodedCover> decode_cover_wic(std::span<const std::uint8_t> bytes, CoverFormat format) {
  // SHCreateMemStream takes a UINT length, so larger spans are refused before the cast.
  if (format == CoverFormat::Unknown || bytes.size() > std::numeric_limits<UINT>::max()) return std::nullopt;
  // The memory stream holds its own copy of the bytes while the decoder reads them.
  ComPtr<IStream> memory;
  win::adopt(memory, ::SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  if (!memory) return std::nullopt;

  ComPtr<IWICImagingFactory> factory;
  // Relies on the calling thread having joined COM; otherwise creation fails and nothing is
  // returned.
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)))) {
    return std::nullopt;
  }
  // Unknown was rejected above, so any format other than PNG is decoded as JPEG.
  const GUID& container = format == CoverFormat::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(container, &GUID_VendorMicrosoft, &decoder))) return std::nullopt;
  if (FAILED(decoder->Initialize(memory.Get(), WICDecodeMetadataCacheOnDemand))) return std::nullopt;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, &frame))) return std::nullopt;
  UINT width = 0;
  UINT height = 0;
  // The frame size is checked before scaling, so the target is computed only from acceptable
  // sides.
  if (FAILED(frame->GetSize(&width, &height)) || !cover_frame_size_ok(width, height)) return std::nullopt;

  const CoverSize target = cover_target_size(width, height);
  ComPtr<IWICBitmapScaler> scaler;
  if (FAILED(factory->CreateBitmapScaler(&scaler))) return std::nullopt;
  if (FAILED(scaler->Initialize(frame.Get(), target.width, target.height, WICBitmapInterpolationModeFant))) {
    return std::nullopt;
  }
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter))) return std::nullopt;
  // Premultiplied BGRA is 4 bytes per pixel, which matches the stride and buffer size below.
  if (FAILED(converter->Initialize(scaler.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return std::nullopt;
  }
  DecodedCover cover;
  cover.width = target.width;
  cover.height = target.height;
  // A 240×180 target needs 240 × 180 × 4 = 172800 bytes, copied with a stride of 960 bytes per
  // row.
  cover.pixels.resize(static_cast<std::size_t>(target.width) * target.height * 4);
  if (FAILED(converter->CopyPixels(nullptr, target.width * 4, static_cast<UINT>(cover.pixels.size()),
                                   cover.pixels.data()))) {
    return std::nullopt;
  }
  return cover;
}

}  // namespace orvel
