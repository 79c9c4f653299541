#include "cairo/CairoCanvas.h"

#include "cairo/ScreenBlend.h"
#include "cairo/TurnedFill.h"
#include "cairo/Upscale.h"

#include "app/Loc.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mixora::cairo {

using platform::Fill;
using platform::PathCmd;

namespace {
// One family for every language; the regional cut gives each script its own glyph forms.
const char* fontFamily() {
  const std::string& lg = Loc::LG;
  if (lg == "jp") return "Noto Sans CJK JP";
  if (lg == "ko") return "Noto Sans CJK KR";
  if (lg == "tw") return "Noto Sans CJK TC";
  return "Noto Sans CJK SC";
}

void rgb(uint32_t c, double& r, double& g, double& b) {
  r = ((c >> 16) & 255) / 255.0;
  g = ((c >> 8) & 255) / 255.0;
  b = (c & 255) / 255.0;
}

// The font system keeps a set of fonts for every size and map text is laid out at, and
// names fitted to their tiles come at a different scale each. Laying out at a scale on a
// grid of sixteenth octaves (quarter steps stay exact) keeps those sets few; the glyphs
// are still drawn under the true map, so only the spacing is rounded at the grid scale.
PangoMatrix layoutMatrix(const cairo_matrix_t& m) {
  double s = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  if (!std::isfinite(s) || s <= 0) s = 1;
  if (std::fabs(s * 4 - std::round(s * 4)) > 1e-3) s = std::exp2(std::round(std::log2(s) * 16) / 16);
  return PangoMatrix{s, 0, 0, s, 0, 0};
}

PangoLayout* makeLayout(cairo_t* cr, const platform::TextBlock& t) {
  PangoLayout* l = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string(fontFamily());
  pango_font_description_set_absolute_size(fd, t.size * PANGO_SCALE);
  if (t.bold) pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(l, fd);
  pango_font_description_free(fd);
  std::string text = t.text;
  if (!t.multiline)
    for (char& ch : text)
      if (ch == '\n') ch = ' ';
  pango_layout_set_text(l, text.c_str(), -1);
  // Only wrapping text gets a layout width; other text is aligned in its box when drawn.
  if (t.wrap && t.width > 0) {
    pango_layout_set_width(l, static_cast<int>(t.width * PANGO_SCALE));
    pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(l, t.align == platform::TextBlock::Center  ? PANGO_ALIGN_CENTER
                                : t.align == platform::TextBlock::Right ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
  if (t.leading != 0) pango_layout_set_spacing(l, static_cast<int>(t.leading * PANGO_SCALE));
  if (t.letterSpacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(t.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(l, attrs);
    pango_attr_list_unref(attrs);
  }
  return l;
}
}  // namespace

CairoImage::CairoImage(int w, int h)
    : w_(w), h_(h), s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
CairoImage::~CairoImage() { cairo_surface_destroy(s_); }

PangoMeasure::PangoMeasure()
    : scratch_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), cr_(cairo_create(scratch_)) {}

PangoMeasure::~PangoMeasure() {
  for (auto& [k, e] : cache_) g_object_unref(e.layout);
  cairo_destroy(cr_);
  cairo_surface_destroy(scratch_);
}

PangoLayout* PangoMeasure::layout(const platform::TextBlock& t) {
  auto it = cache_.find(t.cacheKey);
  if (t.cacheKey && it != cache_.end() && it->second.text == t.text && it->second.size == t.size &&
      it->second.width == t.width) {
    it->second.lastUse = ++uses_;
    return it->second.layout;
  }
  if (it != cache_.end()) {
    g_object_unref(it->second.layout);
    cache_.erase(it);
  }
  PangoLayout* l = makeLayout(cr_, t);
  if (cache_.size() > 2000) {
    // Drop the least recently used half.
    std::vector<std::pair<uint64_t, uint64_t>> order;
    for (auto& [k, e] : cache_) order.push_back({e.lastUse, k});
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size() / 2; ++i) {
      g_object_unref(cache_[order[i].second].layout);
      cache_.erase(order[i].second);
    }
  }
  cache_[t.cacheKey] = {l, t.text, t.size, t.width, ++uses_};
  return l;
}

platform::TextSize PangoMeasure::measure(const platform::TextBlock& t) {
  PangoLayout* l = layout(t);
  PangoRectangle ink, logical;
  pango_layout_get_extents(l, &ink, &logical);
  return {std::ceil(static_cast<double>(logical.width) / PANGO_SCALE),
          std::ceil(static_cast<double>(logical.height) / PANGO_SCALE)};
}

CairoCanvas::CairoCanvas(unsigned char* pixels, int w, int h, int stride, PangoMeasure& text)
    : w_(w), h_(h), pixels_(pixels), stride_(stride), surface_(makeSurface()), text_(text) {
  stack_.push_back(cairo_create(surface_));
}

CairoCanvas::CairoCanvas(int w, int h, PangoMeasure& text)
    : w_(w), h_(h), surface_(makeSurface()), text_(text) {
  stack_.push_back(cairo_create(surface_));
}

cairo_surface_t* CairoCanvas::makeSurface() const {
  return pixels_ ? cairo_image_surface_create_for_data(pixels_, CAIRO_FORMAT_ARGB32, w_, h_, stride_)
                 : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
}

void CairoCanvas::beginFrame() {
  cairo_status_t why = cairo_surface_status(surface_);
  for (cairo_t* c : stack_)
    if (why == CAIRO_STATUS_SUCCESS) why = cairo_status(c);
  const bool balanced = stack_.size() == 1 && masks_.empty() && clipped_.empty();
  if (why == CAIRO_STATUS_SUCCESS && balanced) return;
  for (auto* m : masks_) cairo_pattern_destroy(m);
  masks_.clear();
  clipped_.clear();
  images_.clear();
  for (auto* c : stack_) cairo_destroy(c);
  stack_.clear();
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = makeSurface();
  }
  stack_.push_back(cairo_create(surface_));
  haveBounds_ = false;
  if (rebuilds_++ == 0)
    platform::log(std::string("canvas: ") +
                  (why == CAIRO_STATUS_SUCCESS ? "layers left open" : cairo_status_to_string(why)) +
                  "; made anew for the next frame");
}

CairoCanvas::~CairoCanvas() {
  for (auto* m : masks_) cairo_pattern_destroy(m);
  for (auto* c : stack_) cairo_destroy(c);
  cairo_surface_destroy(surface_);
}

void CairoCanvas::clear(uint32_t color) {
  double r, g, b;
  rgb(color, r, g, b);
  cairo_save(cr());
  cairo_identity_matrix(cr());
  cairo_set_operator(cr(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr(), r, g, b);
  cairo_paint(cr());
  cairo_restore(cr());
}

void CairoCanvas::setTransform(const platform::Matrix& m) {
  ctm_ = m;
  // Cairo takes a singular matrix as a fatal error of the context: every later frame
  // would draw nothing. Such a transform draws nothing anyway.
  hidden_ = !m.drawable();
  if (hidden_) return;
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_set_matrix(cr(), &cm);
}

bool CairoCanvas::path(const platform::Path& p) { return path(cr(), p); }

bool CairoCanvas::path(cairo_t* c, const platform::Path& p) {
  cairo_new_path(c);
  for (auto& k : p)
    if (!std::isfinite(k.x1) || !std::isfinite(k.y1) || !std::isfinite(k.x2) || !std::isfinite(k.y2) ||
        !std::isfinite(k.x3) || !std::isfinite(k.y3))
      return false;
  double px = 0, py = 0;
  for (auto& k : p) {
    switch (k.kind) {
      case PathCmd::Move: cairo_move_to(c, k.x1, k.y1); px = k.x1, py = k.y1; break;
      case PathCmd::Line: cairo_line_to(c, k.x1, k.y1); px = k.x1, py = k.y1; break;
      case PathCmd::Quad:
        cairo_curve_to(c, px + 2.0 / 3 * (k.x1 - px), py + 2.0 / 3 * (k.y1 - py),
                       k.x2 + 2.0 / 3 * (k.x1 - k.x2), k.y2 + 2.0 / 3 * (k.y1 - k.y2), k.x2, k.y2);
        px = k.x2, py = k.y2;
        break;
      case PathCmd::Cubic:
        cairo_curve_to(c, k.x1, k.y1, k.x2, k.y2, k.x3, k.y3);
        px = k.x3, py = k.y3;
        break;
      case PathCmd::Close: cairo_close_path(c); break;
    }
  }
  return true;
}

cairo_pattern_t* CairoCanvas::pattern(const Fill& f, double alpha) {
  double r, g, b;
  if (f.kind == Fill::Solid) {
    rgb(f.color, r, g, b);
    return cairo_pattern_create_rgba(r, g, b, f.alpha * alpha);
  }
  // A gradient squeezed flat cannot be inverted by Cairo, which then stops drawing.
  if (!f.matrix.drawable() || !(ctm_ * f.matrix).drawable() || !std::isfinite(f.x0) || !std::isfinite(f.y0) ||
      !std::isfinite(f.x1) || !std::isfinite(f.y1) || !std::isfinite(f.r) || !(f.r > 0))
    return nullptr;
  cairo_pattern_t* p = f.kind == Fill::Linear
                           ? cairo_pattern_create_linear(f.x0, f.y0, f.x1, f.y1)
                           : cairo_pattern_create_radial(f.x1, f.y1, 0, f.x0, f.y0, f.r);
  for (auto& s : f.stops) {
    rgb(s.color, r, g, b);
    cairo_pattern_add_color_stop_rgba(p, s.ratio, r, g, b, s.alpha * alpha);
  }
  // Cairo's pattern matrix maps user space to pattern space.
  cairo_matrix_t cm;
  platform::Matrix inv = f.matrix.inverse();
  cairo_matrix_init(&cm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
  cairo_pattern_set_matrix(p, &cm);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  return p;
}

namespace {
// d = s + d·(255 − αs)/255 on every channel, rounded and saturated as pixman's over.
void overRow(unsigned char* row, int pixels, uint32_t sv) {
  const unsigned ia = 255 - (sv >> 24);
  int i = 0;
#ifdef __SSE2__
  const __m128i s = _mm_set1_epi32(static_cast<int>(sv)), a = _mm_set1_epi16(static_cast<short>(ia));
  const __m128i half = _mm_set1_epi16(0x80), k101 = _mm_set1_epi16(0x101), zero = _mm_setzero_si128();
  auto mul = [&](__m128i v) { return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(v, a), half), k101); };
  for (; i + 4 <= pixels; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * i));
    __m128i lo = mul(_mm_unpacklo_epi8(d, zero)), hi = mul(_mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
  }
#endif
  unsigned char sb[4];
  std::memcpy(sb, &sv, 4);
  for (; i < pixels; ++i)
    for (int k = 0; k < 4; ++k) {
      unsigned t = row[4 * i + k] * ia + 128;
      t = ((t + (t >> 8)) >> 8) + sb[k];
      row[4 * i + k] = static_cast<unsigned char>(t > 255 ? 255 : t);
    }
}

// The device rectangle of a path that is a rectangle on whole pixels, unturned.
bool pixelRect(const platform::Path& p, const platform::Matrix& m, int& x0, int& y0, int& x1, int& y1) {
  if (m.b != 0 || m.c != 0) return false;
  size_t n = p.size();
  if (n > 0 && p[n - 1].kind == PathCmd::Close) --n;
  if (n < 4 || n > 5 || p[0].kind != PathCmd::Move) return false;
  double xs[5], ys[5];
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && p[i].kind != PathCmd::Line) return false;
    xs[i] = m.a * p[i].x1 + m.tx, ys[i] = m.d * p[i].y1 + m.ty;
    if (!(std::fabs(xs[i] - std::round(xs[i])) < 1e-9 && std::fabs(ys[i] - std::round(ys[i])) < 1e-9)) return false;
  }
  if (n == 5 && (xs[4] != xs[0] || ys[4] != ys[0])) return false;
  // Each side runs along an axis.
  for (size_t i = 0; i < 4; ++i) {
    size_t j = (i + 1) % 4;
    if (xs[i] != xs[j] && ys[i] != ys[j]) return false;
  }
  const double l = std::min({xs[0], xs[1], xs[2], xs[3]}), r = std::max({xs[0], xs[1], xs[2], xs[3]});
  const double t = std::min({ys[0], ys[1], ys[2], ys[3]}), b = std::max({ys[0], ys[1], ys[2], ys[3]});
  // Four axis-aligned sides with corners among the box's: the box itself.
  for (size_t i = 0; i < 4; ++i)
    if ((xs[i] != l && xs[i] != r) || (ys[i] != t && ys[i] != b)) return false;
  if (!(r - l < 1e5 && b - t < 1e5)) return false;
  x0 = static_cast<int>(std::lround(l)), x1 = static_cast<int>(std::lround(r));
  y0 = static_cast<int>(std::lround(t)), y1 = static_cast<int>(std::lround(b));
  return x1 > x0 && y1 > y0;
}
}  // namespace

// A large box on whole pixels under a gradient that changes only downwards (the liquid's
// body): one colour per row, which Cairo itself works out in a one-pixel column, laid
// over each row as pixman's over does it, without its general per-pixel path. The
// same pixels, several times faster.
bool CairoCanvas::fillBandRows(const platform::Path& p, const Fill& f, double alpha) {
  if (f.kind != Fill::Linear || f.x0 != f.x1) return false;
  const platform::Matrix pm = ctm_ * f.matrix;
  if (pm.b != 0 || pm.c != 0) return false;
  int x0, y0, x1, y1;
  if (!pixelRect(p, ctm_, x0, y0, x1, y1)) return false;
  // A small box is not worth the column.
  if (static_cast<double>(x1 - x0) * (y1 - y0) < 16384) return false;
  cairo_t* c = cr();
  cairo_surface_t* dst = cairo_get_group_target(c);
  if (cairo_surface_get_type(dst) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(dst) != CAIRO_FORMAT_ARGB32 ||
      cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS || cairo_get_operator(c) != CAIRO_OPERATOR_OVER)
    return false;
  double ox, oy;
  cairo_surface_get_device_offset(dst, &ox, &oy);
  if (ox != std::floor(ox) || oy != std::floor(oy)) return false;
  // The clip, in device space: a layer's bounds or nothing.
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(c);
  cairo_restore(c);
  bool ok = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles <= 1;
  int cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
  if (ok && clips->num_rectangles == 1) {
    const cairo_rectangle_t& k = clips->rectangles[0];
    if (k.x != std::floor(k.x) || k.y != std::floor(k.y) || k.width != std::floor(k.width) || k.height != std::floor(k.height))
      ok = false;
    cx0 = std::max(cx0, static_cast<int>(k.x)), cy0 = std::max(cy0, static_cast<int>(k.y));
    cx1 = std::min(cx1, static_cast<int>(k.x + k.width)), cy1 = std::min(cy1, static_cast<int>(k.y + k.height));
  }
  const bool none = ok && clips->num_rectangles == 0;
  cairo_rectangle_list_destroy(clips);
  if (!ok) return false;
  if (none) return true;  // clipped away
  // Pixels of the target: device + offset, within the surface.
  const int sw = cairo_image_surface_get_width(dst), sh = cairo_image_surface_get_height(dst);
  const int px0 = std::max(cx0 + static_cast<int>(ox), 0), px1 = std::min(cx1 + static_cast<int>(ox), sw);
  const int py0 = std::max(cy0 + static_cast<int>(oy), 0), py1 = std::min(cy1 + static_cast<int>(oy), sh);
  if (px1 <= px0 || py1 <= py0) return true;
  cairo_pattern_t* pat = pattern(f, alpha);
  if (!pat) return true;  // a gradient that draws nothing
  // The colour of each row, as Cairo samples the gradient there.
  const int rows = py1 - py0;
  cairo_surface_t* col = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, rows);
  cairo_t* cc = cairo_create(col);
  cairo_matrix_t cm;
  const platform::Matrix at = platform::Matrix::translate(-(px0 - ox), -(py0 - oy)) * ctm_;
  cairo_matrix_init(&cm, at.a, at.b, at.c, at.d, at.tx, at.ty);
  cairo_set_matrix(cc, &cm);
  cairo_set_source(cc, pat);
  cairo_set_operator(cc, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cc);
  cairo_destroy(cc);
  cairo_pattern_destroy(pat);
  cairo_surface_flush(col);
  const unsigned char* cd = cairo_image_surface_get_data(col);
  const int cs = cairo_image_surface_get_stride(col);
  cairo_surface_flush(dst);
  unsigned char* dp = cairo_image_surface_get_data(dst);
  const int ds = cairo_image_surface_get_stride(dst);
  const int n = 4 * (px1 - px0);
  for (int y = 0; y < rows; ++y) {
    uint32_t sv;
    std::memcpy(&sv, cd + y * cs, 4);
    if (sv == 0) continue;
    unsigned char* row = dp + (py0 + y) * ds + 4 * px0;
    const unsigned ia = 255 - (sv >> 24);
    if (ia == 0) {
      for (int i = 0; i < n; i += 4) std::memcpy(row + i, &sv, 4);
      continue;
    }
    overRow(row, n / 4, sv);
  }
  cairo_surface_destroy(col);
  cairo_surface_mark_dirty(dst);
  return true;
}

void CairoCanvas::fillPath(const platform::Path& p, const Fill& f, double alpha) {
  if (hidden_) return;
  if (fillBandRows(p, f, alpha)) return;
  if (fillTurnedRows(p, f, alpha)) return;
  if (!path(p)) return;
  cairo_set_fill_rule(cr(), f.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_pattern_t* pat = ramped(f, alpha);
  if (!pat) pat = pattern(f, alpha);
  if (!pat) {
    cairo_new_path(cr());
    return;
  }
  cairo_set_source(cr(), pat);
  cairo_fill(cr());
  cairo_pattern_destroy(pat);
}

// Pixman works a turned linear gradient out pixel by pixel, twice as slow as copying
// its colours from a ramp: so a long turned one (a tilted liquid's body) has them laid
// once along a one-pixel column, a pixel a step, and fetched from there, nearest. The
// column is as long as the gradient's axis on the screen, so no step shows.
namespace {
// The colours of a linear gradient laid along a one-pixel column n pixels long, pixel k
// holding the colour at (k + ½)/n, as Cairo samples it.
cairo_surface_t* rampColumn(const Fill& f, double alpha, int n) {
  cairo_surface_t* col = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, n);
  if (cairo_surface_status(col) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(col);
    return nullptr;
  }
  cairo_t* cc = cairo_create(col);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, n);
  double r, gg, b;
  for (auto& s : f.stops) {
    rgb(s.color, r, gg, b);
    cairo_pattern_add_color_stop_rgba(g, s.ratio, r, gg, b, s.alpha * alpha);
  }
  cairo_set_operator(cc, CAIRO_OPERATOR_SOURCE);
  cairo_set_source(cc, g);
  cairo_paint(cc);
  cairo_pattern_destroy(g);
  cairo_destroy(cc);
  cairo_surface_flush(col);
  return col;
}

// The length on the screen of a linear gradient's axis when it runs turned (neither
// along rows nor columns), or 0.
double turnedAxis(const Fill& f, const platform::Matrix& ctm) {
  if (f.kind != Fill::Linear || f.stops.empty() || !f.matrix.drawable() || !(ctm * f.matrix).drawable()) return 0;
  const double dx = f.x1 - f.x0, dy = f.y1 - f.y0;
  if (!std::isfinite(dx * dx + dy * dy) || !(dx * dx + dy * dy > 0) || !std::isfinite(f.x0) || !std::isfinite(f.y0))
    return 0;
  const platform::Matrix dev = ctm * f.matrix;
  const double ax = dev.a * dx + dev.c * dy, ay = dev.b * dx + dev.d * dy;
  const double L = std::hypot(ax, ay);
  if (!(L >= 128 && L <= 8192) || std::fabs(ax) < 0.02 * L || std::fabs(ay) < 0.02 * L) return 0;
  return L;
}
}  // namespace

cairo_pattern_t* CairoCanvas::ramped(const Fill& f, double alpha) {
  const double L = turnedAxis(f, ctm_);
  if (L <= 0) return nullptr;
  const double dx = f.x1 - f.x0, dy = f.y1 - f.y0, len2 = dx * dx + dy * dy;
  const int n = static_cast<int>(std::ceil(L));
  cairo_surface_t* col = rampColumn(f, alpha, n);
  if (!col) return nullptr;
  // User space to the column: along the axis t·n (pixel centres at the half steps, as
  // the gradient samples them), across it anything (the one column is padded out).
  const platform::Matrix inv = f.matrix.inverse();
  const double len = std::sqrt(len2);
  const double k = n / len2;
  const platform::Matrix toCol{-dy / len, dx * k, dx / len, dy * k, 0, 0};
  platform::Matrix m = toCol * platform::Matrix::translate(-f.x0, -f.y0) * inv;
  cairo_pattern_t* p = cairo_pattern_create_for_surface(col);
  cairo_surface_destroy(col);
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  cairo_pattern_set_matrix(p, &cm);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

// A large area under a turned linear gradient (a tilted liquid's body, its sheen): Cairo
// works out the coverage alone, in a mask, and each covered pixel takes its colour from
// a ramp as long as the axis on the screen, laid over as pixman would but without its
// per-pixel gradient and its per-row set-up.
bool CairoCanvas::fillTurnedRows(const platform::Path& p, const Fill& f, double alpha) {
  const double L = turnedAxis(f, ctm_);
  if (L <= 0 || p.size() < 3) return false;
  cairo_t* c = cr();
  cairo_surface_t* dst = cairo_get_group_target(c);
  if (cairo_surface_get_type(dst) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(dst) != CAIRO_FORMAT_ARGB32 ||
      cairo_surface_status(dst) != CAIRO_STATUS_SUCCESS || cairo_get_operator(c) != CAIRO_OPERATOR_OVER)
    return false;
  double ox, oy;
  cairo_surface_get_device_offset(dst, &ox, &oy);
  if (ox != std::floor(ox) || oy != std::floor(oy)) return false;
  // The path's device box: its points hold its curves.
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](double x, double y) {
    const platform::Point q = ctm_.apply({x, y});
    l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
  };
  for (auto& k : p) {
    if (k.kind == PathCmd::Close) continue;
    add(k.x1, k.y1);
    if (k.kind == PathCmd::Quad || k.kind == PathCmd::Cubic) add(k.x2, k.y2);
    if (k.kind == PathCmd::Cubic) add(k.x3, k.y3);
  }
  if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(t) && std::isfinite(b))) return false;
  // Small areas are quicker through Cairo.
  if ((r - l) * (b - t) < 65536) return false;
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(c);
  cairo_restore(c);
  bool ok = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles <= 1;
  if (ok && clips->num_rectangles == 1) {
    const cairo_rectangle_t& k = clips->rectangles[0];
    if (k.x != std::floor(k.x) || k.y != std::floor(k.y) || k.width != std::floor(k.width) || k.height != std::floor(k.height))
      ok = false;
    l = std::max(l, k.x), t = std::max(t, k.y), r = std::min(r, k.x + k.width), b = std::min(b, k.y + k.height);
  }
  const bool none = ok && clips->num_rectangles == 0;
  cairo_rectangle_list_destroy(clips);
  if (!ok) return false;
  if (none) return true;
  const int sw = cairo_image_surface_get_width(dst), sh = cairo_image_surface_get_height(dst);
  // Antialiased edges reach a pixel past the points.
  const int px0 = std::max(static_cast<int>(std::floor(l - 1 + ox)), 0);
  const int px1 = std::min(static_cast<int>(std::ceil(r + 1 + ox)), sw);
  const int py0 = std::max(static_cast<int>(std::floor(t - 1 + oy)), 0);
  const int py1 = std::min(static_cast<int>(std::ceil(b + 1 + oy)), sh);
  if (px1 <= px0 || py1 <= py0) return true;
  const int w = px1 - px0, h = py1 - py0;
  const int ms = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  coverage_.assign(static_cast<size_t>(ms) * h, 0);
  cairo_surface_t* mask = cairo_image_surface_create_for_data(coverage_.data(), CAIRO_FORMAT_A8, w, h, ms);
  cairo_t* mc = cairo_create(mask);
  // User space to the mask's pixels.
  const platform::Matrix at = platform::Matrix::translate(-(px0 - ox), -(py0 - oy)) * ctm_;
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, at.a, at.b, at.c, at.d, at.tx, at.ty);
  cairo_set_matrix(mc, &cm);
  bool drawn = path(mc, p);
  if (drawn) {
    cairo_set_fill_rule(mc, f.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
  }
  cairo_destroy(mc);
  cairo_surface_flush(mask);
  cairo_surface_destroy(mask);
  if (!drawn) return true;  // not finite: nothing drawn, as Cairo's own path
  const int n = static_cast<int>(std::ceil(L));
  cairo_surface_t* col = rampColumn(f, alpha, n);
  if (!col) return false;
  ramp_.resize(static_cast<size_t>(n));
  const unsigned char* cd = cairo_image_surface_get_data(col);
  const int cs = cairo_image_surface_get_stride(col);
  for (int k = 0; k < n; ++k) std::memcpy(&ramp_[static_cast<size_t>(k)], cd + static_cast<ptrdiff_t>(k) * cs, 4);
  cairo_surface_destroy(col);
  // The place along the axis of each mask pixel's centre: mask pixels to user space to
  // gradient space, then onto the axis.
  const platform::Matrix toGrad = f.matrix.inverse() * at.inverse();
  const double dx = f.x1 - f.x0, dy = f.y1 - f.y0, len2 = dx * dx + dy * dy;
  auto along = [&](double x, double y) {
    const platform::Point g = toGrad.apply({x, y});
    return ((g.x - f.x0) * dx + (g.y - f.y0) * dy) / len2;
  };
  const double t0 = along(0.5, 0.5), ti = along(1.5, 0.5) - t0, tj = along(0.5, 1.5) - t0;
  cairo_surface_flush(dst);
  unsigned char* dp = cairo_image_surface_get_data(dst);
  const int ds = cairo_image_surface_get_stride(dst);
  overRamp(dp + static_cast<ptrdiff_t>(py0) * ds + 4 * px0, ds, coverage_.data(), ms, w, h, ramp_.data(), n, t0, ti, tj);
  cairo_surface_mark_dirty(dst);
  return true;
}

void CairoCanvas::strokePath(const platform::Path& p, const platform::Stroke& s, double alpha) {
  if (hidden_) return;
  if (!path(p) || !std::isfinite(s.width)) return;
  double r, g, b;
  rgb(s.color, r, g, b);
  cairo_set_source_rgba(cr(), r, g, b, s.alpha * alpha);
  cairo_set_line_width(cr(), s.width);
  cairo_set_line_cap(cr(), s.roundCaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr(), CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr());
}

void CairoCanvas::drawText(const platform::TextBlock& t, double alpha) {
  if (hidden_) return;
  PangoLayout* l = text_.layout(t);
  double r, g, b;
  rgb(t.color, r, g, b);
  cairo_set_source_rgba(cr(), r, g, b, alpha);
  double dx = 0;
  if (!(t.wrap && t.width > 0) && t.width > 0 && t.align != platform::TextBlock::Left) {
    PangoRectangle ink, logical;
    pango_layout_get_extents(l, &ink, &logical);
    double w = static_cast<double>(logical.width) / PANGO_SCALE;
    dx = t.align == platform::TextBlock::Center ? (t.width - w) / 2 : t.width - w;
  }
  cairo_move_to(cr(), dx, 0);
  cairo_matrix_t m;
  cairo_get_matrix(cr(), &m);
  const PangoMatrix want = layoutMatrix(m);
  PangoContext* ctx = pango_layout_get_context(l);
  const PangoMatrix* had = pango_context_get_matrix(ctx);
  // Every layout's map is a plain scale (its first, from the measuring surface, too).
  if (!had || had->xx != want.xx) {
    pango_context_set_matrix(ctx, &want);
    pango_layout_context_changed(l);
  }
  pango_cairo_show_layout(cr(), l);
}

void CairoCanvas::layerBounds(double x, double y, double w, double h) {
  haveBounds_ = std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h);
  if (!haveBounds_) return;
  // Beyond the surface a layer holds nothing; Cairo's fixed point cannot hold huge values.
  const double x0 = std::max(x, -1.0), y0 = std::max(y, -1.0);
  w = std::min(x + w, w_ + 1.0) - x0, h = std::min(y + h, h_ + 1.0) - y0;
  x = x0, y = y0;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  bx_ = std::floor(x) - 1, by_ = std::floor(y) - 1, bw_ = std::ceil(w) + 3, bh_ = std::ceil(h) + 3;
}

// A group surface is as large as the clip: a bounded layer costs its own area only.
void CairoCanvas::pushGroup() {
  cairo_t* c = cr();
  bool clip = haveBounds_;
  haveBounds_ = false;
  if (clip) {
    cairo_save(c);
    cairo_identity_matrix(c);
    cairo_rectangle(c, bx_, by_, bw_, bh_);
    cairo_clip(c);
  }
  clipped_.push_back(clip);
  cairo_push_group(c);
}

void CairoCanvas::endClip() {
  if (clipped_.empty()) return;
  bool clip = clipped_.back();
  clipped_.pop_back();
  if (clip) cairo_restore(cr());
}

// A popped group's pattern carries the transform of its push; layers are composited
// in device space, so that transform must go.
static void deviceSpace(cairo_pattern_t* p) {
  cairo_matrix_t id;
  cairo_matrix_init_identity(&id);
  cairo_pattern_set_matrix(p, &id);
}

void CairoCanvas::popMask() {
  cairo_pattern_t* m = cairo_pop_group(cr());
  deviceSpace(m);
  endClip();
  masks_.push_back(m);
}

namespace {
// Screen blend of a layer onto what lies below (see ScreenBlend.h), tint included.
// False when either surface is not a plain ARGB32 image (the caller lets Cairo do it).
bool screenComposite(cairo_t* c, cairo_pattern_t* content, const ScreenLayer& layer) {
  cairo_surface_t* src = nullptr;
  if (cairo_pattern_get_surface(content, &src) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_t* dst = cairo_get_group_target(c);
  for (cairo_surface_t* s : {src, dst})
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32 ||
        cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
      return false;
  double sox, soy, dox, doy;
  cairo_surface_get_device_offset(src, &sox, &soy);
  cairo_surface_get_device_offset(dst, &dox, &doy);
  if (sox != std::floor(sox) || soy != std::floor(soy) || dox != std::floor(dox) || doy != std::floor(doy))
    return false;
  // Device coordinate X is pixel X + offset of each surface.
  int x0 = std::max(static_cast<int>(-sox), static_cast<int>(-dox));
  int y0 = std::max(static_cast<int>(-soy), static_cast<int>(-doy));
  int x1 = std::min(static_cast<int>(-sox) + cairo_image_surface_get_width(src),
                    static_cast<int>(-dox) + cairo_image_surface_get_width(dst));
  int y1 = std::min(static_cast<int>(-soy) + cairo_image_surface_get_height(src),
                    static_cast<int>(-doy) + cairo_image_surface_get_height(dst));
  cairo_surface_flush(src);
  cairo_surface_flush(dst);
  if (x1 > x0 && y1 > y0) {
    const int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(dst);
    const unsigned char* sp = cairo_image_surface_get_data(src);
    unsigned char* dp = cairo_image_surface_get_data(dst);
    for (int y = y0; y < y1; ++y)
      screenRow(sp + (y + static_cast<int>(soy)) * ss + 4 * (x0 + static_cast<int>(sox)),
                dp + (y + static_cast<int>(doy)) * ds + 4 * (x0 + static_cast<int>(dox)), x1 - x0, layer);
  }
  cairo_surface_mark_dirty(dst);
  return true;
}

unsigned to255(double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// v -> (1 - k)·v + k·colour over the layer's own coverage.
void tintLayer(cairo_t* c, const platform::Tint& tint) {
  double r, g, b;
  rgb(tint.color, r, g, b);
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_set_operator(c, CAIRO_OPERATOR_ATOP);
  cairo_set_source_rgba(c, r, g, b, std::min(1.0, tint.amount));
  cairo_paint(c);
  cairo_restore(c);
}
}  // namespace

void CairoCanvas::popGroup(double alpha, platform::Blend blend, const platform::Tint& tint, bool masked) {
  cairo_t* c = cr();
  const bool screen = blend == platform::Blend::Screen && !masked;
  const bool tinted = tint.amount > 0;
  // A screen-blended layer takes its tint in the same sweep as its blend.
  const bool fused = screen && cairo_surface_get_type(cairo_get_group_target(c)) == CAIRO_SURFACE_TYPE_IMAGE &&
                     cairo_image_surface_get_format(cairo_get_group_target(c)) == CAIRO_FORMAT_ARGB32;
  if (tinted && !fused) tintLayer(c, tint);
  cairo_pattern_t* content = cairo_pop_group(c);
  deviceSpace(content);
  if (screen) {
    ScreenLayer layer{to255(alpha), tinted && fused ? to255(tint.amount) : 0, tint.color & 0xFFFFFF};
    if (screenComposite(c, content, layer)) {
      cairo_pattern_destroy(content);
      endClip();
      return;
    }
    // The layer below is no plain image after all: tint the popped layer itself.
    cairo_surface_t* s = nullptr;
    if (tinted && fused && cairo_pattern_get_surface(content, &s) == CAIRO_STATUS_SUCCESS) {
      cairo_t* t = cairo_create(s);
      tintLayer(t, tint);
      cairo_destroy(t);
    }
  }
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_set_operator(c, blend == platform::Blend::Screen ? CAIRO_OPERATOR_SCREEN : CAIRO_OPERATOR_OVER);
  cairo_set_source(c, content);
  if (masked && !masks_.empty()) {
    cairo_pattern_t* m = masks_.back();
    masks_.pop_back();
    if (alpha < 1) {
      cairo_push_group(c);
      cairo_set_operator(c, CAIRO_OPERATOR_OVER);
      cairo_set_source(c, content);
      cairo_mask(c, m);
      cairo_pattern_t* masked_content = cairo_pop_group(c);
      deviceSpace(masked_content);
      cairo_set_operator(c, blend == platform::Blend::Screen ? CAIRO_OPERATOR_SCREEN : CAIRO_OPERATOR_OVER);
      cairo_set_source(c, masked_content);
      cairo_paint_with_alpha(c, alpha);
      cairo_pattern_destroy(masked_content);
    } else {
      cairo_mask(c, m);
    }
    cairo_pattern_destroy(m);
  } else {
    cairo_paint_with_alpha(c, alpha);
  }
  cairo_restore(c);
  cairo_pattern_destroy(content);
  endClip();
}

std::shared_ptr<platform::Image> CairoCanvas::beginImage(int w, int h) {
  auto img = std::make_shared<CairoImage>(w, h);
  images_.push_back(img);
  stack_.push_back(cairo_create(img->surface()));
  return img;
}

void CairoCanvas::endImage() {
  if (stack_.size() <= 1) return;
  cairo_destroy(stack_.back());
  stack_.pop_back();
  images_.pop_back();
}

// A small image stretched over a large area (the soft layers drawn at reduced size)
// is painted band by band, each only as wide as its non-transparent pixels reach
// through the filter: the same pixels, without blending nothing over the rest.
static bool paintStretchedSparse(cairo_t* c, cairo_surface_t* s, double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(c, &m);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (m.xy != 0 || m.yx != 0 || m.xx < 2 || m.yy < 2 || w * h < 4096) return false;
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return false;
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  if (!data) return false;
  // Per row: the first and last column with any coverage.
  std::vector<int> first(h, w), last(h, -1);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    int a = 0;
    while (a < w && (row[a] >> 24) == 0) ++a;
    if (a == w) continue;
    int b = w - 1;
    while ((row[b] >> 24) == 0) --b;
    first[y] = a, last[y] = b;
  }
  constexpr int kBand = 8;
  for (int r0 = 0; r0 < h; r0 += kBand) {
    int r1 = std::min(h, r0 + kBand);
    int c0 = w, c1 = -1;
    // Bilinear samples reach one row and one column past the band.
    for (int y = std::max(0, r0 - 1); y <= std::min(h - 1, r1); ++y) c0 = std::min(c0, first[y]), c1 = std::max(c1, last[y]);
    if (c1 < 0) continue;
    int x0 = std::max(0, c0 - 1), x1 = std::min(w, c1 + 2);
    cairo_save(c);
    // The first and last bands reach the image's edges, which the filter pads.
    double top = r0 == 0 ? -1 : r0, bottom = r1 == h ? h + 1 : r1;
    double left = x0 == 0 ? -1 : x0, right = x1 == w ? w + 1 : x1;
    cairo_rectangle(c, left, top, right - left, bottom - top);
    cairo_clip(c);
    cairo_paint_with_alpha(c, alpha);
    cairo_restore(c);
  }
  return true;
}

namespace {
// A plain image target drawn Over through a clip of whole-pixel rectangles, in its
// own pixels: where the canvas may composite by itself.
struct PlainTarget {
  cairo_surface_t* surface;
  int ox, oy;  // device to pixel
  std::vector<PixelRect> clip;
};

bool plainTarget(cairo_t* c, cairo_surface_t* src, PlainTarget& t) {
  if (cairo_get_operator(c) != CAIRO_OPERATOR_OVER) return false;
  t.surface = cairo_get_group_target(c);
  for (cairo_surface_t* x : {src, t.surface})
    if (cairo_surface_get_type(x) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(x) != CAIRO_FORMAT_ARGB32 ||
        cairo_surface_status(x) != CAIRO_STATUS_SUCCESS)
      return false;
  double dox, doy;
  cairo_surface_get_device_offset(t.surface, &dox, &doy);
  if (dox != std::floor(dox) || doy != std::floor(doy) || std::fabs(dox) > 1e6 || std::fabs(doy) > 1e6) return false;
  t.ox = static_cast<int>(dox), t.oy = static_cast<int>(doy);
  cairo_save(c);
  cairo_identity_matrix(c);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(c);
  cairo_restore(c);
  bool whole = clip->status == CAIRO_STATUS_SUCCESS;
  t.clip.clear();
  for (int i = 0; whole && i < clip->num_rectangles; ++i) {
    const cairo_rectangle_t& r = clip->rectangles[i];
    whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
            r.height == std::floor(r.height) && std::fabs(r.x) < 1e6 && std::fabs(r.y) < 1e6 && r.width < 1e6 &&
            r.height < 1e6;
    const int x0 = static_cast<int>(r.x) + t.ox, y0 = static_cast<int>(r.y) + t.oy;
    if (whole) t.clip.push_back({x0, y0, x0 + static_cast<int>(r.width), y0 + static_cast<int>(r.height)});
  }
  cairo_rectangle_list_destroy(clip);
  if (!whole) return false;
  cairo_surface_flush(src);
  cairo_surface_flush(t.surface);
  return true;
}

// As Cairo turns an opacity into a mask: through 16 bits to 8.
unsigned maskAlpha(double alpha) { return static_cast<unsigned>(std::lround(std::min(alpha, 1.0) * 65535)) >> 8; }

// An image enlarged by a whole factor at whole pixels (the reduced soft layers):
// composited directly, skipping its empty parts. False when the canvas cannot.
bool paintUpscaled(cairo_t* c, cairo_surface_t* s, double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(c, &m);
  const double f = m.xx;
  if (m.xy != 0 || m.yx != 0 || m.yy != f || f < 2 || f > 64 || f != std::floor(f)) return false;
  if (m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0) || std::fabs(m.x0) > 1e6 || std::fabs(m.y0) > 1e6) return false;
  PlainTarget t;
  if (!(alpha > 0) || !plainTarget(c, s, t)) return false;
  UpscaleJob job{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                 cairo_image_surface_get_stride(s), cairo_image_surface_get_data(t.surface),
                 cairo_image_surface_get_width(t.surface), cairo_image_surface_get_height(t.surface),
                 cairo_image_surface_get_stride(t.surface), static_cast<int>(f), static_cast<int>(m.x0) + t.ox,
                 static_cast<int>(m.y0) + t.oy, maskAlpha(alpha)};
  for (const PixelRect& r : t.clip) upscaleOver(job, r);
  cairo_surface_mark_dirty(t.surface);
  return true;
}

// An image scaled without turning, nearest filter (the soft layers' pictures).
bool paintNearest(cairo_t* c, cairo_surface_t* s, double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(c, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0.05 && m.xx < 64) || !(m.yy > 0.05 && m.yy < 64)) return false;
  if (!(std::fabs(m.x0) < 1e6 && std::fabs(m.y0) < 1e6)) return false;
  PlainTarget t;
  if (!(alpha > 0) || !plainTarget(c, s, t)) return false;
  NearestJob job{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                 cairo_image_surface_get_stride(s), cairo_image_surface_get_data(t.surface),
                 cairo_image_surface_get_width(t.surface), cairo_image_surface_get_height(t.surface),
                 cairo_image_surface_get_stride(t.surface), m.xx, m.yy, m.x0 + t.ox, m.y0 + t.oy, maskAlpha(alpha)};
  for (const PixelRect& r : t.clip) nearestOver(job, r);
  cairo_surface_mark_dirty(t.surface);
  return true;
}
}  // namespace

void CairoCanvas::drawImage(const platform::Image& img, double alpha) {
  if (hidden_) return;
  auto& ci = static_cast<const CairoImage&>(img);
  if (paintUpscaled(cr(), ci.surface(), alpha)) return;
  cairo_set_source_surface(cr(), ci.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr()), CAIRO_FILTER_BILINEAR);
  if (!paintStretchedSparse(cr(), ci.surface(), alpha)) cairo_paint_with_alpha(cr(), alpha);
}

void CairoCanvas::drawImageFast(const platform::Image& img, double alpha) {
  if (hidden_) return;
  auto& ci = static_cast<const CairoImage&>(img);
  if (paintNearest(cr(), ci.surface(), alpha)) return;
  cairo_set_source_surface(cr(), ci.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr()), CAIRO_FILTER_FAST);
  cairo_paint_with_alpha(cr(), alpha);
}

bool CairoCanvas::writePng(const std::string& file) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace mixora::cairo
