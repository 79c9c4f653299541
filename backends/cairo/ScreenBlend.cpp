/*
 * Lays one row of premultiplied pixels over another by the screen formula, tinting and fading the
 * source on the way. screenRow works out the tint once, then passes the row down through ever
 * narrower loops: eight pixels at a time where AVX2 is present, four with SSE2, and screenPixel
 * for what remains. They share one index, so each starts where the last stopped. All of them round
 * alike, so a pixel's result doesn't depend on which loop reached it.
 */
#include "cairo/ScreenBlend.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mixora::cairo {

namespace {
// a·b / 255, rounded as pixman does.
inline unsigned mulUn8(unsigned a, unsigned b) {
  // The 128 makes the division round to nearest: 128 · 128 gives t = 16512, then (16512 + 64) >> 8
  // = 64.
  unsigned t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

void screenPixel(uint32_t s, uint32_t& d, const ScreenLayer& l, const unsigned ck[3]) {
  // An empty source pixel has no alpha to carry the tint, so d would come out unchanged.
  if (s == 0) return;
  const unsigned as = s >> 24, keep = 255 - l.tintAmount;
  uint32_t out = 0;
  for (int ch = 0; ch < 4; ++ch) {
    unsigned sv = (s >> (8 * ch)) & 255, dv = (d >> (8 * ch)) & 255;
    // ck already holds colour · k, so it needs only the source alpha to be premultiplied. White at
    // alpha 128 with a white tint of 128 gives 64 + 64 = 128, as before.
    if (l.tintAmount && ch < 3) sv = mulUn8(ck[ch], as) + mulUn8(sv, keep);
    if (l.alpha != 255) sv = mulUn8(sv, l.alpha);
    // For premultiplied input the result stays within 255, so nothing carries into the next
    // channel: 200 over 100 gives 300 − 78 = 222.
    out |= (sv + dv - mulUn8(sv, dv)) << (8 * ch);
  }
  d = out;
}

#if defined(__SSE2__)
// The same on 16-bit lanes holding 0..255: (t + (t >> 8)) >> 8 is (t · 257) >> 16.
inline __m128i mul8(__m128i a, __m128i b) {
  // The largest t, 255 · 255 + 128 = 65153, fits 16 bits only as unsigned, hence the unsigned high
  // multiply.
  return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define MIXORA_AVX2 1
// Eight pixels at a time where the processor has AVX2; the lanes of each 128-bit half
// are those of the SSE2 loop.
__attribute__((target("avx2"))) inline __m256i mul8x(__m256i a, __m256i b) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128)),
                            _mm256_set1_epi16(257));
}

// Returns how many pixels it has dealt with, a multiple of eight; the caller does the rest.
__attribute__((target("avx2"))) int screenAvx2(const uint32_t* s32, uint32_t* d32, int pixels,
                                               const ScreenLayer& layer, const unsigned ck[3]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i opacity = _mm256_set1_epi16(static_cast<short>(layer.alpha));
  const short keep = static_cast<short>(255 - layer.tintAmount);
  const short b = static_cast<short>(ck[0]), g = static_cast<short>(ck[1]), r = static_cast<short>(ck[2]);
  // The intrinsic takes the highest lane first, so this reads B, G, R, A in memory.
  const __m256i tintC = _mm256_set_epi16(255, r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b);
  const __m256i tintK = _mm256_set_epi16(0, keep, keep, keep, 0, keep, keep, keep, 0, keep, keep, keep, 0, keep, keep, keep);
  const bool tinted = layer.tintAmount > 0, faded = layer.alpha != 255;
  int i = 0;
  for (; i + 8 <= pixels; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s32 + i));
    // Skips only when all eight are empty; in a mixed group the empty ones just write d back.
    if (_mm256_testz_si256(s, s)) continue;  // nothing to add
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d32 + i));
    __m256i half[2] = {_mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero)};
    __m256i under[2] = {_mm256_unpacklo_epi8(d, zero), _mm256_unpackhi_epi8(d, zero)};
    for (int h = 0; h < 2; ++h) {
      __m256i v = half[h];
      if (tinted) {
        // Copies each pixel's alpha, its fourth lane, over all four of its lanes.
        __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
        v = _mm256_add_epi16(mul8x(tintC, a), mul8x(v, tintK));
      }
      if (faded) v = mul8x(v, opacity);
      half[h] = _mm256_sub_epi16(_mm256_add_epi16(v, under[h]), mul8x(v, under[h]));
    }
    // Packing interleaves the 128-bit halves just as unpacking did, so the pixels return to their
    // order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d32 + i), _mm256_packus_epi16(half[0], half[1]));
  }
  return i;
}
#endif
}  // namespace

void screenRow(const unsigned char* src, unsigned char* dst, int pixels, const ScreenLayer& layer) {
  // The tint colour's channels in memory order of a native ARGB32 pixel (B, G, R).
  const unsigned ck[3] = {mulUn8(layer.tintColor & 255, layer.tintAmount),
                          mulUn8((layer.tintColor >> 8) & 255, layer.tintAmount),
                          mulUn8((layer.tintColor >> 16) & 255, layer.tintAmount)};
  const auto* s32 = reinterpret_cast<const uint32_t*>(src);
  auto* d32 = reinterpret_cast<uint32_t*>(dst);
  int i = 0;
#if defined(MIXORA_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  // For 15 pixels this does 8, the SSE2 loop 4 and the last loop 3.
  if (avx2) i = screenAvx2(s32, d32, pixels, layer, ck);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i opacity = _mm_set1_epi16(static_cast<short>(layer.alpha));
  const short keep = static_cast<short>(255 - layer.tintAmount);
  // Alpha lanes keep their value: weight 255 on themselves, 0 on the rest.
  const __m128i tintC = _mm_set_epi16(255, ck[2], ck[1], ck[0], 255, ck[2], ck[1], ck[0]);
  const __m128i tintK = _mm_set_epi16(0, keep, keep, keep, 0, keep, keep, keep);
  const bool tinted = layer.tintAmount > 0, faded = layer.alpha != 255;
  for (; i + 4 <= pixels; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s32 + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;  // nothing to add
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d32 + i));
    __m128i half[2] = {_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero)};
    __m128i under[2] = {_mm_unpacklo_epi8(d, zero), _mm_unpackhi_epi8(d, zero)};
    for (int h = 0; h < 2; ++h) {
      __m128i v = half[h];
      if (tinted) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        v = _mm_add_epi16(mul8(tintC, a), mul8(v, tintK));
      }
      if (faded) v = mul8(v, opacity);
      half[h] = _mm_sub_epi16(_mm_add_epi16(v, under[h]), mul8(v, under[h]));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d32 + i), _mm_packus_epi16(half[0], half[1]));
  }
#endif
  for (; i < pixels; ++i) screenPixel(s32[i], d32[i], layer, ck);
}

}  // namespace mixora::cairo
