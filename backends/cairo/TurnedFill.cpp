/*
 * Blends a colour ramp onto a pixel buffer through a coverage mask, row by row. Each row sets a
 * fixed-point start, and a pixel's ramp index follows from its column alone, so skipped pixels
 * cost no stepping. With SSE2, blocks of sixteen mask bytes are either passed over or blended four
 * pixels at a time; mixed blocks and row ends go pixel by pixel. Both routes round alike, so no
 * seam shows where they meet.
 */
#include "cairo/TurnedFill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mixora::cairo {

namespace {
// x·m/255 rounded as pixman's MUL_UN8.
inline unsigned mul255(unsigned x, unsigned m) {
  unsigned t = x * m + 128;
  return (t + (t >> 8)) >> 8;
}

inline void overOne(unsigned char* d, uint32_t s, unsigned m) {
  if (m != 255) {
    // Alpha is scaled along with the colours, which keeps s premultiplied: opaque s at m = 128
    // gets alpha 128, leaving 127 for d.
    s = mul255(s & 0xFF, m) | mul255((s >> 8) & 0xFF, m) << 8 | mul255((s >> 16) & 0xFF, m) << 16 |
        mul255(s >> 24, m) << 24;
  }
  const unsigned ia = 255 - (s >> 24);
  for (int k = 0; k < 4; ++k) {
    unsigned v = mul255(d[k], ia) + ((s >> (8 * k)) & 0xFF);
    d[k] = static_cast<unsigned char>(v > 255 ? 255 : v);
  }
}

#ifdef __SSE2__
// Four fully covered pixels: d = s + d·(255 − αs)/255 per channel, each with its own s.
inline void overFour(unsigned char* d, __m128i s) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), k101 = _mm_set1_epi16(0x101);
  __m128i a = _mm_srli_epi32(s, 24);
  a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
  a = _mm_or_si128(a, _mm_slli_epi32(a, 8));  // α in every byte
  const __m128i ia = _mm_xor_si128(a, _mm_set1_epi8(static_cast<char>(0xFF)));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // Multiplying by 0x101 and keeping the high half equals mul255's two shifts; the largest sum,
  // 255·255 + 128 = 65153, still fits 16 bits.
  auto mul = [&](__m128i v, __m128i k) { return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(v, k), half), k101); };
  const __m128i lo = mul(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(ia, zero));
  const __m128i hi = mul(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(ia, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
}
#endif
}  // namespace

void overRamp(unsigned char* dst, int dstStride, const unsigned char* mask, int maskStride, int w, int h,
              const uint32_t* ramp, int n, double t0, double ti, double tj) {
  // An empty ramp has no entry for the clamp below to land on.
  if (n <= 0 || w <= 0 || h <= 0) return;
  // The index in 16.16 fixed point, stepped along the row.
  const double scale = 65536.0 * n;
  const int64_t step = std::llround(ti * scale);
  const int64_t top = static_cast<int64_t>(n - 1);
  for (int j = 0; j < h; ++j) {
    const unsigned char* m = mask + static_cast<ptrdiff_t>(j) * maskStride;
    unsigned char* d = dst + static_cast<ptrdiff_t>(j) * dstStride;
    // Computed afresh for each row, so rounding in step never builds up down the image.
    const int64_t start = std::llround((t0 + tj * j) * scale);
    auto at = [&](int i) {
      // With n = 256 and t = 0.5 the sum is 8388608, giving entry 128. The shift rounds down, so
      // places before the axis go negative and clamp to 0.
      int64_t k = (start + step * i) >> 16;
      return ramp[k < 0 ? 0 : k > top ? top : k];
    };
    int i = 0;
    while (i < w) {
#ifdef __SSE2__
      // Sixteen uncovered pixels at a time are passed over at once.
      if (i + 16 <= w) {
        const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i));
        const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(mv, _mm_setzero_si128()));
        if (zeros == 0xFFFF) {
          i += 16;
          continue;
        }
        const int full = _mm_movemask_epi8(_mm_cmpeq_epi8(mv, _mm_set1_epi8(static_cast<char>(0xFF))));
        if (full == 0xFFFF) {
          for (int q = 0; q < 16; q += 4) {
            const __m128i s = _mm_setr_epi32(static_cast<int>(at(i + q)), static_cast<int>(at(i + q + 1)),
                                             static_cast<int>(at(i + q + 2)), static_cast<int>(at(i + q + 3)));
            overFour(d + 4 * (i + q), s);
          }
          i += 16;
          continue;
        }
      }
#endif
      const unsigned cov = m[i];
      if (cov) overOne(d + 4 * i, at(i), cov);
      // Moving by one retries the block test from the next pixel, so a solid run is caught
      // wherever it starts.
      ++i;
    }
  }
}

}  // namespace mixora::cairo
