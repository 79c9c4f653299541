#include "cairo/Upscale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mixora::cairo {

namespace {
// Where pixman samples for destination pixel x (relative to the source's corner):
// the left (top) source pixel and the 7-bit weight of the next one.
struct Tap {
  int at;
  int16_t w;
};

Tap tapAt(int x, int64_t inv) {
  int64_t v = ((static_cast<int64_t>(x) * 65536 + 32768) * inv + 0x8000) >> 16;
  v -= 32768;
  return {static_cast<int>(v >> 16), static_cast<int16_t>((v >> 9) & 0x7f)};
}

inline unsigned mulUn8(unsigned a, unsigned b) {
  unsigned t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Per source row, the first and last column with any coverage (first > last: none).
void coverage(const UpscaleJob& j, std::vector<int>& first, std::vector<int>& last) {
  first.assign(j.srcH, j.srcW);
  last.assign(j.srcH, -1);
  for (int y = 0; y < j.srcH; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(j.src + static_cast<size_t>(y) * j.srcStride);
    int a = 0;
    while (a < j.srcW && (row[a] >> 24) == 0) ++a;
    if (a == j.srcW) continue;
    int b = j.srcW - 1;
    while ((row[b] >> 24) == 0) --b;
    first[y] = a, last[y] = b;
  }
}

}  // namespace

namespace {
// One destination row: the two filtered source rows blended by wy/128, then Over d,
// four (eight) pixels at a time where either row has coverage. Returns where it stopped;
// the rest is done one pixel at a time.
template <bool Alpha>
int blendRowSse2(const uint32_t* h0, const uint32_t* h1, uint32_t* d, int x, int xb, int wy, unsigned alpha) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i k128 = _mm_set1_epi16(128), k255 = _mm_set1_epi16(255), k257 = _mm_set1_epi16(257);
  const __m128i k64 = _mm_set1_epi16(64);
  const __m128i wv = _mm_set1_epi16(static_cast<short>(wy));
  const __m128i av = _mm_set1_epi16(static_cast<short>(alpha));
  // a·b/255 rounded, on 16-bit lanes.
  auto mul = [&](__m128i a, __m128i b) { return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), k128), k257); };
  // The top row plus the weighted step to the bottom one, rounded.
  auto lerp = [&](__m128i a, __m128i b) {
    return _mm_add_epi16(a, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), wv), k64), 7));
  };
  auto over = [&](__m128i s, __m128i dv) {
    if (Alpha) s = mul(s, av);
    __m128i ia = _mm_sub_epi16(k255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff));
    return _mm_add_epi16(s, mul(dv, ia));
  };
  for (; x + 4 <= xb; x += 4) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h0 + x));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h1 + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), zero)) == 0xffff) continue;
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i lo = over(lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)), _mm_unpacklo_epi8(dv, zero));
    __m128i hi = over(lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
  }
#endif
  return x;
}

#if defined(__x86_64__) || defined(__i386__)
#define MIXORA_AVX2 __attribute__((target("avx2"), always_inline)) inline
MIXORA_AVX2 __m256i mul8(__m256i a, __m256i b) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
MIXORA_AVX2 __m256i lerp8(__m256i a, __m256i b, __m256i w) {
  __m256i step = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(b, a), w), _mm256_set1_epi16(64));
  return _mm256_add_epi16(a, _mm256_srai_epi16(step, 7));
}
template <bool Alpha>
MIXORA_AVX2 __m256i over8(__m256i s, __m256i dv, __m256i av) {
  if (Alpha) s = mul8(s, av);
  __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff));
  return _mm256_add_epi16(s, mul8(dv, ia));
}

template <bool Alpha>
__attribute__((target("avx2"))) int blendRowAvx2(const uint32_t* h0, const uint32_t* h1, uint32_t* d, int x, int xb,
                                                 int wy, unsigned alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wv = _mm256_set1_epi16(static_cast<short>(wy));
  const __m256i av = _mm256_set1_epi16(static_cast<short>(alpha));
  alignas(32) uint32_t tail[8];
  for (; x < xb; x += 8) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h0 + x));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h1 + x));
    __m256i any = _mm256_or_si256(a, b);
    if (_mm256_testz_si256(any, any)) continue;
    // The last few pixels of a row go through a copy, so nothing past it is touched.
    const int left = xb - x;
    uint32_t* out = left >= 8 ? d + x : tail;
    if (left < 8) std::memcpy(tail, d + x, 4 * static_cast<size_t>(left));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    // Eight equal pixels (a flat veil): no filtering, one coverage for all.
    __m256i one = _mm256_broadcastd_epi32(_mm256_castsi256_si128(a));
    __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(a, b), _mm256_cmpeq_epi32(a, one));
    if (_mm256_movemask_epi8(same) == -1) {
      __m256i s = _mm256_unpacklo_epi8(one, zero);
      if (Alpha) s = mul8(s, av);
      __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff));
      __m256i lo = _mm256_add_epi16(s, mul8(_mm256_unpacklo_epi8(dv, zero), ia));
      __m256i hi = _mm256_add_epi16(s, mul8(_mm256_unpackhi_epi8(dv, zero), ia));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
      if (left < 8) std::memcpy(d + x, tail, 4 * static_cast<size_t>(left));
      continue;
    }
    // Unpacking works within each 128-bit half; packing puts the halves back in order.
    __m256i lo = over8<Alpha>(lerp8(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), wv),
                              _mm256_unpacklo_epi8(dv, zero), av);
    __m256i hi = over8<Alpha>(lerp8(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), wv),
                              _mm256_unpackhi_epi8(dv, zero), av);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
    if (left < 8) std::memcpy(d + x, tail, 4 * static_cast<size_t>(left));
  }
  return std::max(x, xb);
}

// Source pixels filtered across into destination columns [x, b), eight at a time.
__attribute__((target("avx2"))) int filterRowAvx2(const uint32_t* pad, const int32_t* idx, const int16_t* weights,
                                                  uint32_t* out, int x, int b) {
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1);
  for (; x + 8 <= b; x += 8) {
    __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx + x));
    __m256i p, q;
    if (idx[x + 7] <= idx[x] + 1) {
      // Enlarged eight times or more, eight columns see two source pixels at most.
      const int c = idx[x];
      __m256i second = _mm256_cmpeq_epi32(i, _mm256_set1_epi32(c + 1));
      __m256i p0 = _mm256_set1_epi32(static_cast<int>(pad[c])), p1 = _mm256_set1_epi32(static_cast<int>(pad[c + 1]));
      __m256i p2 = _mm256_set1_epi32(static_cast<int>(pad[c + 2]));
      p = _mm256_blendv_epi8(p0, p1, second);
      q = _mm256_blendv_epi8(p1, p2, second);
    } else {
      p = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pad), i, 4);
      q = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pad), _mm256_add_epi32(i, one), 4);
    }
    __m256i any = _mm256_or_si256(p, q);
    if (_mm256_testz_si256(any, any)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), zero);
      continue;
    }
    const __m256i* w = reinterpret_cast<const __m256i*>(weights + x * 4);
    __m256i lo = lerp8(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(q, zero), _mm256_loadu_si256(w));
    __m256i hi = lerp8(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(q, zero), _mm256_loadu_si256(w + 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

// Source pixels picked at idx (nearest) for destination columns [0, n) of one row,
// Over d, eight at a time; idx holds eight more entries past n. Runs of eight
// neighbouring source pixels (scales near 1) are loaded, not gathered.
template <bool Alpha>
__attribute__((target("avx2"))) void pickRowAvx2(const uint32_t* src, const int32_t* idx, uint32_t* d, int n,
                                                 unsigned alpha) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i av = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  alignas(32) uint32_t tail[8];
  for (int x = 0; x < n; x += 8) {
    __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx + x));
    __m256i run = _mm256_add_epi32(_mm256_set1_epi32(idx[x]), iota);
    __m256i s = _mm256_movemask_epi8(_mm256_cmpeq_epi32(i, run)) == -1
                    ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + idx[x]))
                    : _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), i, 4);
    if (_mm256_testz_si256(s, s)) continue;
    // The last few pixels of a row go through a copy, so nothing past it is touched.
    const int left = n - x;
    uint32_t* out = left >= 8 ? d + x : tail;
    if (left < 8) std::memcpy(tail, d + x, 4 * static_cast<size_t>(left));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    __m256i lo = over8<Alpha>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(dv, zero), av);
    __m256i hi = over8<Alpha>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(dv, zero), av);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(lo, hi));
    if (left < 8) std::memcpy(d + x, tail, 4 * static_cast<size_t>(left));
  }
}
#endif
}  // namespace

void upscaleOver(const UpscaleJob& j, PixelRect r) {
  if (j.factor < 1 || j.srcW <= 0 || j.srcH <= 0 || j.alpha == 0) return;
  const int f = j.factor;
  // A source pixel's filter reaches half a source pixel past it.
  r.x0 = std::max({r.x0, 0, j.offsetX - f});
  r.y0 = std::max({r.y0, 0, j.offsetY - f});
  r.x1 = std::min({r.x1, j.dstW, j.offsetX + f * (j.srcW + 1)});
  r.y1 = std::min({r.y1, j.dstH, j.offsetY + f * (j.srcH + 1)});
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
  const int64_t inv = std::llround(65536.0 / f);
  const int n = r.x1 - r.x0;

  static thread_local std::vector<int> first, last;
  static thread_local std::vector<Tap> cols;
  static thread_local std::vector<int32_t> idx;     // per column: its left tap in `pad`
  static thread_local std::vector<int16_t> weights;  // per eight columns: their weights, in unpacking order
  static thread_local std::vector<uint32_t> pad;     // a source row with an empty pixel either side
  coverage(j, first, last);
  const int n8 = (n + 7) & ~7;
  cols.assign(n8, {-1, 0});
  idx.assign(n8, 0);
  weights.assign(2 * n8 * 4, 0);
  for (int x = 0; x < n; ++x) {
    Tap t = tapAt(r.x0 + x - j.offsetX, inv);
    // Taps wholly outside the source read the empty pixels.
    if (t.at < -1) t = {-1, 0};
    if (t.at > j.srcW) t = {j.srcW, 0};
    cols[x] = t;
    idx[x] = t.at + 1;
    // Unpacking eight pixels takes pixels 0, 1, 4, 5 then 2, 3, 6, 7.
    const int g = x / 8, i = x % 8;
    const int slot = (i & 2 ? 16 : 0) + (i & 4 ? 8 : 0) + (i & 1) * 4;
    for (int c = 0; c < 4; ++c) weights[g * 32 + slot + c] = t.w;
  }
  // Columns past the end repeat the last tap, so the taps never go back.
  for (int x = n; x < n8; ++x) idx[x] = idx[n - 1];
  pad.assign(j.srcW + 3, 0);
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;
#endif
  // Source rows filtered across at the destination's width: two at a time, the
  // pair under the current destination row, each zero outside its span.
  struct Row {
    int src = -2;      // source row held
    int a = 0, b = 0;  // span with coverage, in destination columns from r.x0
    std::vector<uint32_t> px;
  };
  static thread_local Row rows[2];
  for (Row& w : rows) {
    w.src = -2;
    w.a = w.b = 0;
    w.px.assign(n8, 0);
  }
  auto fill = [&](Row& w, int sr) {
    std::fill(w.px.begin() + w.a, w.px.begin() + w.b, 0);
    w.src = sr;
    w.a = w.b = 0;
    if (sr < 0 || sr >= j.srcH || first[sr] > last[sr]) return;
    int a = 0, b = n;
    while (a < b && cols[a].at + 1 < first[sr]) ++a;
    while (b > a && cols[b - 1].at > last[sr]) --b;
    if (a >= b) return;
    // Whole groups of eight: columns past the coverage come out empty anyway.
    a &= ~7, b = std::min(n8, (b + 7) & ~7);
    w.a = a, w.b = b;
    std::memcpy(pad.data() + 1, j.src + static_cast<size_t>(sr) * j.srcStride, 4 * static_cast<size_t>(j.srcW));
    int x = a;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) x = filterRowAvx2(pad.data(), idx.data(), weights.data(), w.px.data(), a, b);
#endif
    for (; x < b; ++x) {
      const uint32_t p = pad[idx[x]], q = pad[idx[x] + 1];
      uint32_t v = 0;
      if (p | q)
        for (int k = 0; k < 32; k += 8) {
          int pa = (p >> k) & 255, qa = (q >> k) & 255;
          v |= static_cast<uint32_t>(pa + (((qa - pa) * cols[x].w + 64) >> 7)) << k;
        }
      w.px[x] = v;
    }
  };

  for (int y = r.y0; y < r.y1; ++y) {
    const Tap t = tapAt(y - j.offsetY, inv);
    const int want[2] = {t.at, t.at + 1};
    // Reuse whichever held row is wanted; refill the other.
    Row* top = rows[0].src == want[0] ? &rows[0] : rows[1].src == want[0] ? &rows[1] : nullptr;
    Row* bot = rows[0].src == want[1] ? &rows[0] : rows[1].src == want[1] ? &rows[1] : nullptr;
    if (!top) {
      top = bot == &rows[0] ? &rows[1] : &rows[0];
      fill(*top, want[0]);
    }
    if (!bot) {
      bot = top == &rows[0] ? &rows[1] : &rows[0];
      fill(*bot, want[1]);
    }
    const int xa = std::min(top->a < top->b ? top->a : n, bot->a < bot->b ? bot->a : n);
    const int xb = std::min(n, std::max(top->b, bot->b));
    if (xa >= xb) continue;
    const uint32_t* h0 = top->px.data();
    const uint32_t* h1 = bot->px.data();
    uint32_t* d = reinterpret_cast<uint32_t*>(j.dst + static_cast<size_t>(y) * j.dstStride) + r.x0;
    const int wy = t.w;
    int x = xa;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) x = j.alpha == 255 ? blendRowAvx2<false>(h0, h1, d, xa, xb, wy, 255)
                                 : blendRowAvx2<true>(h0, h1, d, xa, xb, wy, j.alpha);
    else
#endif
      x = j.alpha == 255 ? blendRowSse2<false>(h0, h1, d, xa, xb, wy, 255)
                         : blendRowSse2<true>(h0, h1, d, xa, xb, wy, j.alpha);
    for (; x < xb; ++x) {
      const uint32_t p = h0[x], q = h1[x];
      if ((p | q) == 0) continue;
      uint32_t s = 0;
      for (int k = 0; k < 32; k += 8) {
        int pa = (p >> k) & 255, qa = (q >> k) & 255;
        int v = pa + (((qa - pa) * wy + 64) >> 7);
        if (j.alpha != 255) v = static_cast<int>(mulUn8(static_cast<unsigned>(v), j.alpha));
        s |= static_cast<uint32_t>(v) << k;
      }
      const unsigned ia = 255 - (s >> 24);
      uint32_t out = 0;
      for (int k = 0; k < 32; k += 8) {
        unsigned v = ((s >> k) & 255) + mulUn8((d[x] >> k) & 255, ia);
        out |= std::min(v, 255u) << k;
      }
      d[x] = out;
    }
  }
}

namespace {
// Where pixman's nearest filter samples for destination pixel x: the source pixel
// under its centre, mapped through the inverse (scale 1/k, offset o) in 16.16 fixed point.
int nearestAt(int x, int64_t inv, int64_t off) {
  int64_t v = ((static_cast<int64_t>(x) * 65536 + 32768) * inv + 0x8000) / 65536 + off;
  return static_cast<int>((v - 1) >> 16);
}

// The destination span [a, b) whose samples fall inside [0, size), and their indices.
void nearestSpan(int lo, int hi, double k, double o, int size, std::vector<int32_t>& at, int& a, int& b) {
  const int64_t inv = std::llround(65536.0 / k), off = std::llround(-o / k * 65536.0);
  at.assign(std::max(0, hi - lo) + 8, 0);
  a = hi, b = lo;
  for (int x = lo; x < hi; ++x) {
    int i = nearestAt(x, inv, off);
    if (i < 0 || i >= size) continue;
    at[x - lo] = i;
    a = std::min(a, x), b = std::max(b, x + 1);
  }
}
}  // namespace

void nearestOver(const NearestJob& j, PixelRect r) {
  if (!(j.scaleX > 0) || !(j.scaleY > 0) || j.srcW <= 0 || j.srcH <= 0 || j.alpha == 0) return;
  r.x0 = std::max(r.x0, 0), r.y0 = std::max(r.y0, 0);
  r.x1 = std::min(r.x1, j.dstW), r.y1 = std::min(r.y1, j.dstH);
  // Only where the image lands, give or take a pixel.
  r.x0 = std::max(r.x0, static_cast<int>(std::floor(j.x)) - 1);
  r.y0 = std::max(r.y0, static_cast<int>(std::floor(j.y)) - 1);
  r.x1 = std::min(r.x1, static_cast<int>(std::ceil(j.x + j.scaleX * j.srcW)) + 1);
  r.y1 = std::min(r.y1, static_cast<int>(std::ceil(j.y + j.scaleY * j.srcH)) + 1);
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return;
  static thread_local std::vector<int32_t> cols, rows;
  int xa, xb, ya, yb;
  nearestSpan(r.x0, r.x1, j.scaleX, j.x, j.srcW, cols, xa, xb);
  nearestSpan(r.y0, r.y1, j.scaleY, j.y, j.srcH, rows, ya, yb);
  if (xa >= xb || ya >= yb) return;
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;
#endif
  const int32_t* idx = cols.data() + (xa - r.x0);
  const int n = xb - xa;
  for (int y = ya; y < yb; ++y) {
    const uint32_t* s = reinterpret_cast<const uint32_t*>(j.src + static_cast<size_t>(rows[y - r.y0]) * j.srcStride);
    uint32_t* d = reinterpret_cast<uint32_t*>(j.dst + static_cast<size_t>(y) * j.dstStride) + xa;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) {
      if (j.alpha == 255) pickRowAvx2<false>(s, idx, d, n, 255);
      else pickRowAvx2<true>(s, idx, d, n, j.alpha);
      continue;
    }
#endif
    for (int x = 0; x < n; ++x) {
      uint32_t p = s[idx[x]];
      if (!p) continue;
      uint32_t sv = 0;
      for (int k = 0; k < 32; k += 8) sv |= (j.alpha == 255 ? (p >> k) & 255 : mulUn8((p >> k) & 255, j.alpha)) << k;
      const unsigned ia = 255 - (sv >> 24);
      uint32_t out = 0;
      for (int k = 0; k < 32; k += 8) out |= std::min(((sv >> k) & 255) + mulUn8((d[x] >> k) & 255, ia), 255u) << k;
      d[x] = out;
    }
  }
}

}  // namespace mixora::cairo
