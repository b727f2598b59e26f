#include "music/band_analyzer.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#if defined(__SSE__) || defined(_M_X64) || defined(_M_AMD64)
#include <xmmintrin.h>
#define ORVEL_ANALYZER_SSE 1
#endif

namespace orvel {
namespace {

constexpr std::uint32_t kDefaultRate = 44100;
constexpr std::uint32_t kIndexMask = SpectrumAnalyzer::kSize - 1;
constexpr std::uint32_t kFftBits = 11;
constexpr float kTwoPi = 6.2831855f;            // the float nearest 2*pi
constexpr float kInverseSize = 0.00048828125f;  // 1/2048
constexpr float kBandStep = 0.03125f;           // 1/32 of the log-frequency span
constexpr float kLowestFrequency = 30.0f;
constexpr float kHighestFrequency = 16000.0f;
constexpr float kHighestFraction = 0.47f;         // of the sample rate
constexpr float kAmplitudeScale = 0.0019540791f;  // 2 / window sum: a bin-centred sine reads its amplitude
constexpr float kSilentAmplitude = 0.00056f;      // just below -65 dB of full scale
constexpr float kFloorDb = 65.0f;
constexpr float kRangeDb = 62.0f;  // -65 dB maps to 0, -3 dB to 1
constexpr std::int32_t kFirstBin = 1;
constexpr std::int32_t kLastBin = 1023;
// Windowed values within this bound grow by at most 3x per stage over the eleven
// stages and stay finite, so the plain complex product never meets the infinities
// and NaNs that the language's product recovers from.
constexpr float kFastTransformLimit = 1e30f;

// Converts after clamping, so a rate that yields an infinite or NaN bin never reaches
// an integer conversion.
std::int32_t clamp_bin(float bin) noexcept {
  if (!(bin >= static_cast<float>(kFirstBin))) return kFirstBin;
  if (bin >= static_cast<float>(kLastBin)) return kLastBin;
  return static_cast<std::int32_t>(bin);
}

std::uint32_t reverse_bits(std::uint32_t n) noexcept {
  std::uint32_t r = 0;
  for (std::uint32_t bit = 0; bit < kFftBits; ++bit) r |= ((n >> bit) & 1u) << (kFftBits - 1 - bit);
  return r;
}

// |z|^2, infinite when either part is, even beside a NaN.
float squared_magnitude(float re, float im) noexcept {
  if (std::isinf(re) || std::isinf(im)) return std::numeric_limits<float>::infinity();
  return re * re + im * im;
}

// The greatest value of [first, last), at least 0; NaNs are passed over. Four running
// maxima instead of one keep the comparisons independent of each other.
float strongest(const float* first, const float* last) noexcept {
  const auto keep_greater = [](float& best, float p) {
    if (p > best) best = p;
  };
  float best[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (; last - first >= 4; first += 4) {
    for (int l = 0; l < 4; ++l) keep_greater(best[l], first[l]);
  }
  for (; first != last; ++first) keep_greater(best[0], *first);
  for (int l = 1; l < 4; ++l) keep_greater(best[0], best[l]);
  return best[0];
}

#ifdef ORVEL_ANALYZER_SSE
// Four complex values, real and imaginary parts apart.
struct Complex4 {
  __m128 re;
  __m128 im;
};

Complex4 load4(const float* re, const float* im) noexcept { return {_mm_loadu_ps(re), _mm_loadu_ps(im)}; }

void store4(const Complex4& v, float* re, float* im) noexcept {
  _mm_storeu_ps(re, v.re);
  _mm_storeu_ps(im, v.im);
}

// u, x = u + x*w, u - x*w, the product in the operation order of the language's
// complex product: (xr*wr - xi*wi, xr*wi + xi*wr).
void butterfly4(Complex4& u, Complex4& x, __m128 wr, __m128 wi) noexcept {
  const __m128 tr = _mm_sub_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi));
  const __m128 ti = _mm_add_ps(_mm_mul_ps(x.re, wi), _mm_mul_ps(x.im, wr));
  x.re = _mm_sub_ps(u.re, tr);
  x.im = _mm_sub_ps(u.im, ti);
  u.re = _mm_add_ps(u.re, tr);
  u.im = _mm_add_ps(u.im, ti);
}

// All ones in each lane whose |v| <= limit (false for NaN).
__m128 within(__m128 v, __m128 limit) noexcept { return _mm_cmple_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), limit); }
#endif

}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer() noexcept { init(kDefaultRate); }

void SpectrumAnalyzer::init(std::uint32_t sampleRate) noexcept {
  ringLeft_.fill(0.0f);
  ringRight_.fill(0.0f);
  workRe_.fill(0.0f);
  workIm_.fill(0.0f);
  writeIndex_ = 0;
  framesSinceAnalysis_ = 0;
  zeroRun_ = 0;
  primed_ = false;

  for (std::uint32_t n = 0; n < kSize; ++n) {
    window_[n] = 0.5f - 0.5f * std::cos(static_cast<float>(n) * kTwoPi / 2047.0f);
    bitReversed_[n] = reverse_bits(n);
  }

  constexpr std::uint32_t half = kSize / 2;
  for (std::uint32_t k = 0; k < half; ++k) {
    const float angle = static_cast<float>(k) * -kTwoPi * kInverseSize;
    twiddleRe_[half + k] = std::cos(angle);
    twiddleIm_[half + k] = std::sin(angle);
  }
  // The stage of half-size h uses factor j * (1024 / h) for its j-th butterfly.
  twiddleRe_[0] = twiddleIm_[0] = 0.0f;
  for (std::uint32_t h = 1; h < half; h *= 2) {
    for (std::uint32_t j = 0; j < h; ++j) {
      twiddleRe_[h + j] = twiddleRe_[half + j * (half / h)];
      twiddleIm_[h + j] = twiddleIm_[half + j * (half / h)];
    }
  }

  const float fs = static_cast<float>(sampleRate);
  const float binWidth = fs * kInverseSize;
  const float top = std::min(fs * kHighestFraction, kHighestFrequency);
  const float ratio = top / kLowestFrequency;
  for (std::size_t b = 0; b < kBandCount; ++b) {
    const float lo = kLowestFrequency * std::pow(ratio, static_cast<float>(b) * kBandStep);
    const float hi = kLowestFrequency * std::pow(ratio, static_cast<float>(b + 1) * kBandStep);
    BinRange& band = bands_[b];
    band.first = clamp_bin(std::ceil(lo / binWidth));
    band.last = clamp_bin(std::ceil(hi / binWidth) - 1.0f);
    if (band.first > band.last) {
      // No bin frequency falls inside: read the bin nearest the band's geometric centre.
      band.first = band.last = clamp_bin(std::round(std::sqrt(lo * hi) / binWidth));
    }
  }
}

void SpectrumAnalyzer::analyse(std::span<float, kBandCount> out) noexcept {
  framesSinceAnalysis_ = 0;
  primed_ = true;
  if (zeroRun_ == kSize) {  // the whole window is digital silence
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  const bool exact = !transform_fast();
  if (exact) transform_exact();
  write_levels(exact, out);
}

// The radix-2 decimation-in-time transform, reorganised for speed: the windowing, the
// bit-reversed load and the first two stages form one pass, and later stages go two
// per pass, four butterflies at a time. Every value still goes through exactly the
// operations of the stage-by-stage form, so the results are identical.
bool SpectrumAnalyzer::transform_fast() noexcept {
#ifdef ORVEL_ANALYZER_SSE
  // Analyses fall on every 512th frame since init, so the oldest frame sits at a
  // multiple of 512 in the ring and no run of four window positions wraps around.
  if ((writeIndex_ & 3u) != 0) return false;
  float* re = workRe_.data();
  float* im = workIm_.data();
  const float* wr = twiddleRe_.data();
  const float* wi = twiddleIm_.data();

  // Work group m (positions 4m..4m+3) holds the frames at window positions q, q+1024,
  // q+512 and q+1536, where q is m with its 9 bits reversed; lanes take four
  // consecutive q, and a transpose gathers each group's values for its store.
  constexpr std::size_t kQuarter = kSize / 4;
  constexpr std::size_t kOffsets[4] = {0, 2 * kQuarter, kQuarter, 3 * kQuarter};
  const __m128 limit = _mm_set1_ps(kFastTransformLimit);
  __m128 bounded = _mm_cmple_ps(_mm_setzero_ps(), limit);
  for (std::size_t q = 0; q < kQuarter; q += 4) {
    Complex4 x[4];
    for (std::size_t e = 0; e < 4; ++e) {
      const std::size_t n = q + kOffsets[e];
      const std::size_t slot = (writeIndex_ + n) & kIndexMask;
      const __m128 w = _mm_loadu_ps(window_.data() + n);
      x[e].re = _mm_mul_ps(_mm_loadu_ps(ringLeft_.data() + slot), w);
      x[e].im = _mm_mul_ps(_mm_loadu_ps(ringRight_.data() + slot), w);
      bounded = _mm_and_ps(bounded, _mm_and_ps(within(x[e].re, limit), within(x[e].im, limit)));
    }
    butterfly4(x[0], x[1], _mm_set1_ps(wr[1]), _mm_set1_ps(wi[1]));
    butterfly4(x[2], x[3], _mm_set1_ps(wr[1]), _mm_set1_ps(wi[1]));
    butterfly4(x[0], x[2], _mm_set1_ps(wr[2]), _mm_set1_ps(wi[2]));
    butterfly4(x[1], x[3], _mm_set1_ps(wr[3]), _mm_set1_ps(wi[3]));
    _MM_TRANSPOSE4_PS(x[0].re, x[1].re, x[2].re, x[3].re);
    _MM_TRANSPOSE4_PS(x[0].im, x[1].im, x[2].im, x[3].im);
    for (std::size_t l = 0; l < 4; ++l) {
      const std::size_t at = 4 * bitReversed_[4 * (q + l)];
      store4(x[l], re + at, im + at);
    }
  }
  if (_mm_movemask_ps(bounded) != 0xF) return false;

  // Half-sizes h and 2h over groups of 4h values.
  constexpr std::size_t kLastHalf = kSize / 2;
  for (std::size_t h = 4; h < kLastHalf; h *= 4) {
    for (std::size_t g = 0; g < kSize; g += 4 * h) {
      for (std::size_t j = 0; j < h; j += 4) {
        const std::size_t a = g + j;
        Complex4 x0 = load4(re + a, im + a);
        Complex4 x1 = load4(re + a + h, im + a + h);
        Complex4 x2 = load4(re + a + 2 * h, im + a + 2 * h);
        Complex4 x3 = load4(re + a + 3 * h, im + a + 3 * h);
        const Complex4 w1 = load4(wr + h + j, wi + h + j);
        const Complex4 w2 = load4(wr + 2 * h + j, wi + 2 * h + j);
        const Complex4 w3 = load4(wr + 3 * h + j, wi + 3 * h + j);
        butterfly4(x0, x1, w1.re, w1.im);
        butterfly4(x2, x3, w1.re, w1.im);
        butterfly4(x0, x2, w2.re, w2.im);
        butterfly4(x1, x3, w3.re, w3.im);
        store4(x0, re + a, im + a);
        store4(x1, re + a + h, im + a + h);
        store4(x2, re + a + 2 * h, im + a + 2 * h);
        store4(x3, re + a + 3 * h, im + a + 3 * h);
      }
    }
  }

  // Half-size 1024: the last stage alone.
  for (std::size_t j = 0; j < kLastHalf; j += 4) {
    Complex4 x0 = load4(re + j, im + j);
    Complex4 x1 = load4(re + j + kLastHalf, im + j + kLastHalf);
    const Complex4 w = load4(wr + kLastHalf + j, wi + kLastHalf + j);
    butterfly4(x0, x1, w.re, w.im);
    store4(x0, re + j, im + j);
    store4(x1, re + j + kLastHalf, im + j + kLastHalf);
  }
  return true;
#else
  return false;  // without four-lane vectors the exact form is as fast
#endif
}

// Stage by stage with the language's complex product, which recovers from infinite
// and NaN partial products where the fast form's plain product would not.
void SpectrumAnalyzer::transform_exact() noexcept {
  float* re = workRe_.data();
  float* im = workIm_.data();
  for (std::uint32_t n = 0; n < kSize; ++n) {
    const std::uint32_t slot = (writeIndex_ + n) & kIndexMask;  // n = 0 is the oldest frame
    re[bitReversed_[n]] = ringLeft_[slot] * window_[n];
    im[bitReversed_[n]] = ringRight_[slot] * window_[n];
  }
  for (std::size_t h = 1; h < kSize; h *= 2) {
    for (std::size_t g = 0; g < kSize; g += 2 * h) {
      for (std::size_t j = 0; j < h; ++j) {
        const std::size_t a = g + j;
        const std::size_t b = a + h;
        const std::complex<float> t =
            std::complex<float>(re[b], im[b]) * std::complex<float>(twiddleRe_[h + j], twiddleIm_[h + j]);
        const std::complex<float> u(re[a], im[a]);
        const std::complex<float> sum = u + t;
        const std::complex<float> difference = u - t;
        re[a] = sum.real();
        im[a] = sum.imag();
        re[b] = difference.real();
        im[b] = difference.imag();
      }
    }
  }
}

void SpectrumAnalyzer::write_levels(bool exact, std::span<float, kBandCount> out) const noexcept {
  // Left and right are the real and imaginary parts of one signal, so by the conjugate
  // symmetry of real spectra p(k) is the two channels' power at bin k.
  std::array<float, kSize / 2> binPower;
  const std::size_t lastBin = static_cast<std::size_t>(bands_.back().last);
  const float* re = workRe_.data();
  const float* im = workIm_.data();
  if (exact) {
    for (std::size_t k = 1; k <= lastBin; ++k) {
      binPower[k] = (squared_magnitude(re[k], im[k]) + squared_magnitude(re[kSize - k], im[kSize - k])) * 0.5f;
    }
  } else {
    // No part is infinite or NaN after the fast transform.
    for (std::size_t k = 1; k <= lastBin; ++k) {
      binPower[k] =
          (re[k] * re[k] + im[k] * im[k] + (re[kSize - k] * re[kSize - k] + im[kSize - k] * im[kSize - k])) * 0.5f;
    }
  }

  for (std::size_t b = 0; b < kBandCount; ++b) {
    const float power = strongest(binPower.data() + bands_[b].first, binPower.data() + bands_[b].last + 1);
    const float amplitude = std::sqrt(power) * kAmplitudeScale;
    float level = 0.0f;
    if (amplitude > kSilentAmplitude) {
      const float x = (20.0f * std::log10(amplitude) + kFloorDb) / kRangeDb;
      level = x < 0.0f ? 0.0f : std::min(x, 1.0f);
    }
    out[b] = level;
  }
}

}  // namespace orvel
