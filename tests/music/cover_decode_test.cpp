/*
 * Exercises the WIC-backed decoder and the bounded stream read on real encoded files. PNG, JPEG
 * and BMP are built in memory with the imaging component's own encoder, then decoded and checked
 * pixel by pixel as premultiplied BGRA, including scaling and size limits. read_cover chains
 * read_cover_file, drop_cover and accept_cover_bytes, so cache behaviour is checked end to end.
 * ScriptedStream feeds the reader chunked, failing or slow data and advances a global clock on
 * each Read, so the deadline and stop event are tested without real time passing.
 */
#include "music/cover_decode_win.h"

#include <windows.h>

#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "music/cover_cache.h"
#include "music/sync_event.h"
#include "settings/platform/com_adopt.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

using Microsoft::WRL::ComPtr;
using Bytes = std::vector<std::uint8_t>;

// Fields are in r, g, b, a order; encode and expect_all_pixels swap them into BGRA memory order.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Encodes pixels with the imaging component's own encoder: straight (not premultiplied)
// BGRA for PNG, BGR for JPEG and BMP.
Bytes encode(const GUID& container, std::uint32_t width, std::uint32_t height, auto&& colourAt) {
  // Only PNG carries alpha here, so JPEG and BMP get three bytes a pixel and alpha is dropped.
  const bool alpha = container == GUID_ContainerFormatPng;
  const UINT channels = alpha ? 4 : 3;
  Bytes raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba c = colourAt(x, y);
      // Pixels are appended row by row with no padding, so the stride passed to WritePixels is
      // width*channels.
      raw.insert(raw.end(), {c.b, c.g, c.r});
      if (alpha) raw.push_back(c.a);
    }
  }
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> out;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  // SetPixelFormat may replace format with one the encoder supports; comparing it against wanted
  // makes any conversion count as failure rather than writing misread pixels.
  WICPixelFormatGUID format = alpha ? GUID_WICPixelFormat32bppBGRA : GUID_WICPixelFormat24bppBGR;
  const WICPixelFormatGUID wanted = format;
  // The first failing step stops the rest of the chain, and each COM object is released by its
  // ComPtr on return.
  const bool ok =
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
      SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &out)) &&
      SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
      SUCCEEDED(encoder->Initialize(out.Get(), WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options.Get())) &&
      SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) && format == wanted &&
      SUCCEEDED(frame->WritePixels(height, width * channels, static_cast<UINT>(raw.size()), raw.data())) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  if (!ok) {
    ADD_FAILURE() << "encoding a test image failed";
    return {};
  }
  STATSTG stat{};
  LARGE_INTEGER start{};
  Bytes bytes;
  // Writing leaves the stream position past the data, so it is rewound before the full size
  // reported by Stat is read back.
  if (SUCCEEDED(out->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(out->Seek(start, STREAM_SEEK_SET, nullptr))) {
    bytes.resize(static_cast<std::size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    // A failed or short read empties the result, which the check below then reports.
    if (FAILED(out->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size()) bytes.clear();
  }
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

Bytes solid(const GUID& container, std::uint32_t width, std::uint32_t height, Rgba c) {
  // Every pixel is the same colour, so scaling and lossless decoding should reproduce it exactly.
  return encode(container, width, height, [c](std::uint32_t, std::uint32_t) { return c; });
}

// The clock the reads are timed by: it moves only when a scripted stream reads.
std::uint64_t testNow = 1000000;
// Returns the shared counter. Only ScriptedStream::Read advances it, so streams with no scripted
// delay appear to take no time.
std::uint64_t test_clock() { return testNow; }

std::optional<Bytes> read_file(IStream* stream) {
  // A manual-reset event that nothing sets, so only the data, the size limits and the deadline can
  // end the read.
  const SyncEvent never(EventReset::Manual);
  return read_cover_file(stream, never, &test_clock);
}

ComPtr<IStream> memory_stream(const Bytes& bytes) {
  ComPtr<IStream> stream;
  orvel::win::adopt(stream, SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
  return stream;
}

// Expects every pixel of a decoded cover to be c (premultiplied), within tolerance.
void expect_all_pixels(const DecodedCover& cover, Rgba c, int tolerance) {
  // Asserted first because the loop below indexes by the buffer size alone.
  ASSERT_EQ(cover.pixels.size(), static_cast<std::size_t>(cover.width) * cover.height * 4);
  int worst = 0;
  for (std::size_t i = 0; i < cover.pixels.size(); i += 4) {
    // Tracks the worst channel difference in b, g, r, a memory order; for an opaque c,
    // premultiplied and straight values are the same.
    worst = std::max({worst, std::abs(cover.pixels[i] - c.b), std::abs(cover.pixels[i + 1] - c.g),
                      std::abs(cover.pixels[i + 2] - c.r), std::abs(cover.pixels[i + 3] - c.a)});
  }
  EXPECT_LE(worst, tolerance);
}

// The cover step as the media-session poll runs it on a thumbnail stream (null: none).
void read_cover(CoverCache& cache, IStream* stream, PlayerKind kind) {
  // A null stream and a failed read both end in drop_cover; only bytes that were read reach the
  // real decoder.
  const std::optional<Bytes> bytes = stream != nullptr ? read_file(stream) : std::nullopt;
  if (!bytes) {
    drop_cover(cache);
    return;
  }
  accept_cover_bytes(cache, *bytes, kind, &decode_cover_wic);
}

class CoverDecodeTest : public ::testing::Test {
 protected:
  // Each test checks ok() before any WIC call.
  win::ComApartment com_{COINIT_MULTITHREADED};
};

TEST_F(CoverDecodeTest, PngDecodesToPremultipliedBgra) {
  ASSERT_TRUE(com_.ok());
  // Alpha spans 0 to 255, so premultiplication is tested at several levels, including transparent
  // white, which must come out as zeros.
  const Rgba colours[2][3] = {{{200, 100, 50, 128}, {10, 20, 30, 255}, {255, 255, 255, 0}},
                              {{0, 255, 0, 255}, {255, 0, 0, 64}, {40, 80, 120, 200}}};
  const Bytes png =
      encode(GUID_ContainerFormatPng, 3, 2, [&](std::uint32_t x, std::uint32_t y) { return colours[y][x]; });
  ASSERT_EQ(sniff_cover_format(png), CoverFormat::Png);
  const auto cover = decode_cover_wic(png, CoverFormat::Png);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->width, 3u);
  EXPECT_EQ(cover->height, 2u);
  ASSERT_EQ(cover->pixels.size(), 3u * 2u * 4u);
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 3; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      const Rgba c = colours[y][x];
      const std::uint8_t* p = &cover->pixels[(y * 3 + x) * 4];
      // Straight to premultiplied: {200,100,50,128} gives red 200*128/255 = 100.4, expected within
      // 1, while alpha must match exactly.
      const auto premultiplied = [&](std::uint8_t v) { return v * c.a / 255.0; };
      EXPECT_NEAR(p[0], premultiplied(c.b), 1.0);
      EXPECT_NEAR(p[1], premultiplied(c.g), 1.0);
      EXPECT_NEAR(p[2], premultiplied(c.r), 1.0);
      EXPECT_EQ(p[3], c.a);
    }
  }
}

TEST_F(CoverDecodeTest, JpegDecodesOpaque) {
  ASSERT_TRUE(com_.ok());
  // Opaque, so the colour can be compared directly after JPEG drops alpha; tolerance 6 absorbs
  // compression error.
  const Bytes jpeg = solid(GUID_ContainerFormatJpeg, 16, 8, {220, 40, 30, 255});
  ASSERT_EQ(sniff_cover_format(jpeg), CoverFormat::Jpeg);
  const auto cover = decode_cover_wic(jpeg, CoverFormat::Jpeg);
  ASSERT_TRUE(cover);
  EXPECT_EQ(cover->width, 16u);
  EXPECT_EQ(cover->height, 8u);
  expect_all_pixels(*cover, {220, 40, 30, 255}, 6);  // lossy
}

TEST_F(CoverDecodeTest, ScalesTheLongSideTo512AndRefusesFramesOver4096) {
  ASSERT_TRUE(com_.ok());
  constexpr Rgba kColour{30, 160, 90, 255};
  struct Case {
    std::uint32_t width, height;
    bool decodes;
    CoverSize expected;
  };
  const Case cases[] = {
      {1000, 500, true, {512, 256}}, {4096, 1, true, {512, 1}}, {1, 4096, true, {1, 512}},
      {4097, 10, false, {}},         {10, 4097, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto cover = decode_cover_wic(solid(GUID_ContainerFormatPng, c.width, c.height, kColour), CoverFormat::Png);
    ASSERT_EQ(cover.has_value(), c.decodes);
    if (!cover) continue;
    EXPECT_EQ((CoverSize{cover->width, cover->height}), c.expected);
    // A solid colour survives resampling exactly, so the tolerance is 0.
    expect_all_pixels(*cover, kColour, 0);
  }
}

TEST_F(CoverDecodeTest, RefusesFilesItCannotTrust) {
  ASSERT_TRUE(com_.ok());
  const Bytes png = solid(GUID_ContainerFormatPng, 4, 4, {255, 0, 0, 255});
  const Bytes bmp = solid(GUID_ContainerFormatBmp, 4, 4, {255, 0, 0, 255});
  EXPECT_EQ(sniff_cover_format(bmp), CoverFormat::Unknown);
  // BMP's signature sniffs as Unknown, and the decoder refuses an Unknown format.
  EXPECT_FALSE(decode_cover_wic(bmp, CoverFormat::Unknown));
  EXPECT_FALSE(decode_cover_wic(png, CoverFormat::Jpeg));  // the decoder follows the signature alone
  const Bytes truncated(png.begin(), png.begin() + png.size() / 2);
  // Half a PNG fails to decode even with the right format.
  EXPECT_FALSE(decode_cover_wic(truncated, CoverFormat::Png));

  CoverCache cache;
  for (const Bytes* file : {&bmp, &truncated}) {
    // A good cover is reloaded before each bad file so its removal can be seen.
    accept_cover_bytes(cache, png, PlayerKind::Spotify, &decode_cover_wic);
    ASSERT_TRUE(cache.track && cache.track->has_pixels());
    read_cover(cache, memory_stream(*file).Get(), PlayerKind::Spotify);
    EXPECT_FALSE(cache.track);
  }
  accept_cover_bytes(cache, png, PlayerKind::Spotify, &decode_cover_wic);
  read_cover(cache, nullptr, PlayerKind::Spotify);  // no thumbnail
  EXPECT_FALSE(cache.track);
}

TEST_F(CoverDecodeTest, FileSizeLimitsApplyToTheStream) {
  ASSERT_TRUE(com_.ok());
  const Bytes jpeg = solid(GUID_ContainerFormatJpeg, 8, 8, {0, 0, 255, 255});
  Bytes largest = jpeg;
  largest.resize(kMaxCoverFileBytes, 0);  // data after the end-of-image marker is ignored by decoders
  Bytes tooLarge = largest;
  tooLarge.push_back(0);
  // The first seven bytes, one under the eight-byte minimum.
  const Bytes seven(jpeg.begin(), jpeg.begin() + 7);

  // The stream reader applies the same inclusive limits as cover_file_size_ok and returns the
  // exact bytes at the limit.
  EXPECT_FALSE(read_file(memory_stream(seven).Get()));
  EXPECT_FALSE(read_file(memory_stream(tooLarge).Get()));
  const auto read = read_file(memory_stream(largest).Get());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, largest);

  CoverCache cache;
  read_cover(cache, memory_stream(largest).Get(), PlayerKind::AppleMusic);
  ASSERT_TRUE(cache.track);
  EXPECT_EQ(cache.track->width, 8u);
  EXPECT_EQ(cache.track->playerKind, PlayerKind::AppleMusic);
  // An over-limit stream clears the track that the file at the limit just set.
  read_cover(cache, memory_stream(tooLarge).Get(), PlayerKind::AppleMusic);
  EXPECT_FALSE(cache.track);
}

TEST_F(CoverDecodeTest, SameBytesKeepTheTrackAndOneChangedByteMakesANewOne) {
  ASSERT_TRUE(com_.ok());
  // A trailing byte after the image's end changes the file but not the picture.
  Bytes png = solid(GUID_ContainerFormatPng, 20, 10, {250, 120, 20, 255});
  png.push_back(0);
  CoverCache cache;
  read_cover(cache, memory_stream(png).Get(), PlayerKind::Spotify);
  const TrackPtr first = cache.track;
  ASSERT_TRUE(first && first->has_pixels());
  EXPECT_EQ(first->width, 20u);
  EXPECT_EQ(first->height, 10u);
  // 0xFA7814 packs r=250, g=120, b=20 from the solid colour.
  EXPECT_EQ(first->accent, 0xFA7814u);

  read_cover(cache, memory_stream(png).Get(), PlayerKind::Spotify);
  // Same bytes and same hash, so the existing track object is kept.
  EXPECT_EQ(cache.track, first);

  png.back() = 1;
  read_cover(cache, memory_stream(png).Get(), PlayerKind::Spotify);
  ASSERT_TRUE(cache.track);
  EXPECT_NE(cache.track, first);
  // The changed trailing byte gives a new hash and a new track, though the decoded pixels are
  // identical.
  EXPECT_EQ(cache.track->pixels, first->pixels);
}

// A stream that hands out at most chunk bytes per Read, each Read taking msPerRead of
// the test clock, and can report more bytes than it holds, fail its Stat or Read, or set
// an event at a given Read. Lives on the test's stack; reference counts are kept only
// for form.
class ScriptedStream : public IStream {
 public:
  // The reported size starts as the real length; tests change it to make Stat disagree with the
  // data.
  ScriptedStream(Bytes data, ULONG chunk) : data_(std::move(data)), chunk_(chunk) { reportedSize = data_.size(); }
  std::size_t reportedSize = 0;
  bool failStat = false;
  bool failRead = false;
  // Added to testNow at the start of each Read.
  std::uint64_t msPerRead = 0;
  // When set, this event is signalled during the Read whose count equals setAt, counting from 1.
  const SyncEvent* setAtRead = nullptr;
  int setAt = 0;
  // Counts every Read call, failing ones included.
  int reads = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IStream) || iid == __uuidof(ISequentialStream)) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* got) override {
    // Counting and charging time come before any failure, so a failing or stopping Read still uses
    // time and shows in reads.
    ++reads;
    testNow += msPerRead;
    // Signalled before data is handed out, so the reader sees the stop as soon as this Read
    // returns.
    if (setAtRead != nullptr && reads == setAt) setAtRead->set();
    if (failRead) return E_FAIL;
    // The lesser of wanted, chunk and what remains; at the end of the data n is 0.
    const ULONG n = static_cast<ULONG>(std::min<std::size_t>({wanted, chunk_, data_.size() - position_}));
    std::copy_n(data_.data() + position_, n, static_cast<std::uint8_t*>(buffer));
    position_ += n;
    if (got) *got = n;
    // S_FALSE marks a short read, so the reader must loop to get the rest.
    return n == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (failStat) return E_FAIL;
    *stat = {};
    // Reports reportedSize, not data_.size(), so the stream can claim more than it holds.
    stat->cbSize.QuadPart = reportedSize;
    return S_OK;
  }
  // The remaining methods are stubs returning E_NOTIMPL; the reads in these tests succeed without
  // them.
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  Bytes data_;
  // The largest count a single Read hands out.
  std::size_t chunk_;
  // The next byte to hand out; it never passes data_.size().
  std::size_t position_ = 0;
  ULONG refs_ = 1;
};

TEST_F(CoverDecodeTest, StreamReadsContinueUntilCompleteOrStalled) {
  Bytes file(5000);
  // Byte i holds i*7 modulo 256, so a misordered chunk would change the result.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  {
    SCOPED_TRACE("short reads");
    ScriptedStream stream(file, 1000);
    const auto read = read_file(&stream);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, file);
    // 5000 bytes at 1000 a Read take exactly five Reads.
    EXPECT_EQ(stream.reads, 5);
  }
  {
    SCOPED_TRACE("stream ends before its reported size");
    ScriptedStream stream(file, 1000);
    // Stat claims 6000 but the data ends at 5000, so a later Read returns no bytes and the read
    // fails instead of returning a partial file.
    stream.reportedSize = 6000;
    EXPECT_FALSE(read_file(&stream));
  }
  {
    SCOPED_TRACE("failing read");
    ScriptedStream stream(file, 1000);
    stream.failRead = true;
    EXPECT_FALSE(read_file(&stream));
  }
  {
    SCOPED_TRACE("failing stat");
    ScriptedStream stream(file, 1000);
    stream.failStat = true;
    EXPECT_FALSE(read_file(&stream));
  }
  {
    SCOPED_TRACE("reported size past the limit: nothing is read");
    ScriptedStream stream(file, 1000);
    // Both sizes are refused from Stat alone, including 2^40, which does not fit a ULONG, so reads
    // stays 0.
    stream.reportedSize = kMaxCoverFileBytes + 1;
    EXPECT_FALSE(read_file(&stream));
    stream.reportedSize = std::size_t{1} << 40;
    EXPECT_FALSE(read_file(&stream));
    EXPECT_EQ(stream.reads, 0);
  }
}

TEST_F(CoverDecodeTest, AStreamThatTricklesOrIsStoppedIsGivenUpBetweenReads) {
  // The largest file, one byte a millisecond: over an hour of the stream's time.
  Bytes file(kMaxCoverFileBytes, 0xFF);
  {
    SCOPED_TRACE("trickling past the deadline");
    // One byte per Read at 1 ms each, so the largest file would need kMaxCoverFileBytes ms.
    ScriptedStream stream(file, 1);
    stream.msPerRead = 1;
    const SyncEvent never(EventReset::Manual);
    // The reader gives up once elapsed time reaches kCoverReadDeadlineMs, which here equals the
    // number of Reads.
    EXPECT_FALSE(read_cover_file(&stream, never, &test_clock));
    EXPECT_EQ(stream.reads, static_cast<int>(kCoverReadDeadlineMs)) << "read for as long as the deadline allows";
  }
  {
    SCOPED_TRACE("stopped while trickling");
    const SyncEvent stop(EventReset::Manual);
    ScriptedStream stream(file, 1);
    stream.setAtRead = &stop;
    // The stop is signalled inside the third Read, and the reader quits before starting another.
    stream.setAt = 3;
    EXPECT_FALSE(read_cover_file(&stream, stop, &test_clock));
    EXPECT_EQ(stream.reads, 3) << "no Read after the stop";
  }
  {
    SCOPED_TRACE("a stream that just keeps within the deadline");
    ScriptedStream stream(Bytes(file.begin(), file.begin() + 100), 20);
    // Five Reads of 20 bytes, each charged deadline/5 - 1 ms, total at most the deadline minus
    // five, so the file arrives in time.
    stream.msPerRead = kCoverReadDeadlineMs / 5 - 1;
    const SyncEvent never(EventReset::Manual);
    const auto read = read_cover_file(&stream, never, &test_clock);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 100u);
  }
}

}  // namespace
}  // namespace orvel
