/*
 * Forwards the renderer's drawing calls and text measuring to mx_ functions on the JavaScript
 * side, flattening structs into plain numbers and pointers. Paths and gradient stops go over as
 * raw arrays with a record count, so their memory layout is part of the contract. Measuring and
 * drawing text pass the same layout values and first bring the font family up to date. Cached
 * images are known by an integer id, which a WebImage holds from beginImage until its destructor
 * gives it back.
 */
#include "web/WebCanvas.h"

#include <cstddef>

#include "app/Loc.h"

extern "C" {
void mx_canvas_init(int w, int h);
void mx_set_font_family(const char* family);
void mx_frame_begin();
void mx_clear(uint32_t color);
void mx_set_transform(double a, double b, double c, double d, double e, double f);
void mx_fill_solid(const void* path, int n, uint32_t color, double alpha, int evenOdd);
void mx_fill_gradient(const void* path, int n, int radial, double x0, double y0, double x1, double y1,
                      double r, const void* stops, int nstops, double ma, double mb, double mc, double md,
                      double me, double mf, double alpha, int evenOdd);
void mx_stroke(const void* path, int n, double width, uint32_t color, double alpha, int roundCaps);
void mx_text_measure(const char* text, double size, double width, int wrap, int multiline, int bold,
                     double leading, double spacing, double key, double* out);
void mx_text_draw(const char* text, double size, double width, int wrap, int multiline, int bold,
                  double leading, double spacing, double key, uint32_t color, int align, double alpha);
void mx_push_group();
void mx_layer_bounds(double x, double y, double w, double h);
void mx_pop_mask();
void mx_pop_group(double alpha, int screen, uint32_t tintColor, double tintAmount, int masked);
int mx_image_begin(int w, int h);
void mx_image_end();
void mx_image_draw(int id, double alpha);
void mx_image_draw_fast(int id, double alpha);
void mx_image_free(int id);
}

namespace mixora::web {

using platform::Fill;
using platform::GradientStop;
using platform::PathCmd;

// glue.js reads these records straight from the heap.
static_assert(sizeof(PathCmd) == 56 && offsetof(PathCmd, x1) == 8, "PathCmd layout");
// Adding, reordering or retyping a field moves these offsets, and the script would then read wrong
// numbers without any error; the build stops here instead.
static_assert(sizeof(GradientStop) == 24 && offsetof(GradientStop, color) == 8 &&
                  offsetof(GradientStop, alpha) == 16,
              "GradientStop layout");

namespace {
// One family with full CJK coverage, the regional cut first for the app's language.
const char* familyFor(const std::string& lg) {
  // Codes must match exactly: "jp" picks the Japanese list, while "ja" or an English code falls
  // through to the Simplified Chinese one.
  if (lg == "jp")
    return "'Hiragino Sans', 'Hiragino Kaku Gothic ProN', 'Noto Sans CJK JP', 'Noto Sans JP', 'Yu Gothic', "
           "system-ui, sans-serif";
  if (lg == "ko")
    return "'Apple SD Gothic Neo', 'Noto Sans CJK KR', 'Noto Sans KR', 'Malgun Gothic', system-ui, sans-serif";
  if (lg == "tw")
    return "'PingFang TC', 'Noto Sans CJK TC', 'Noto Sans TC', 'Microsoft JhengHei', system-ui, sans-serif";
  return "'PingFang SC', 'Noto Sans CJK SC', 'Noto Sans SC', 'Microsoft YaHei', system-ui, sans-serif";
}

// Keys are counters, exact as doubles; the text and sizes are part of the
// browser-side layout key anyway.
double keyOf(uint64_t k) { return static_cast<double>(k); }
}  // namespace

// The id dies with the last shared_ptr to the image, so a bare id must not be kept beyond it.
WebImage::~WebImage() { mx_image_free(id_); }

void WebText::syncFamily() {
  // The start value is no language code, so the first call sends a family; later calls only
  // compare strings until the language changes.
  static std::string shown = "?";
  if (shown == Loc::LG) return;
  shown = Loc::LG;
  mx_set_font_family(familyFor(shown));
}

platform::TextSize WebText::measure(const platform::TextBlock& t) {
  syncFamily();
  double out[2] = {0, 0};
  mx_text_measure(t.text.c_str(), t.size, t.width, t.wrap, t.multiline, t.bold, t.leading, t.letterSpacing,
                  keyOf(t.cacheKey), out);
  return {out[0], out[1]};
}

WebCanvas::WebCanvas(int w, int h) : w_(w), h_(h) { mx_canvas_init(w, h); }

// The object itself stays, so a renderer holding a reference to it keeps working at the new size.
void WebCanvas::resize(int w, int h) {
  w_ = w;
  h_ = h;
  mx_canvas_init(w, h);
}

void WebCanvas::beginFrame() { mx_frame_begin(); }

void WebCanvas::clear(uint32_t color) { mx_clear(color); }

void WebCanvas::setTransform(const platform::Matrix& m) { mx_set_transform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

void WebCanvas::fillPath(const platform::Path& p, const Fill& f, double alpha) {
  if (p.empty()) return;
  int n = static_cast<int>(p.size());
  // A solid fill has one alpha, multiplied in here: 0.5 under a node alpha of 0.8 is sent as 0.4.
  // Gradient stops carry their own alphas, so a gradient sends the node's alpha separately.
  if (f.kind == Fill::Solid) {
    mx_fill_solid(p.data(), n, f.color, f.alpha * alpha, f.evenOdd);
    return;
  }
  const auto& m = f.matrix;
  // The comparison sends 1 for radial and 0 for linear.
  mx_fill_gradient(p.data(), n, f.kind == Fill::Radial, f.x0, f.y0, f.x1, f.y1, f.r, f.stops.data(),
                   static_cast<int>(f.stops.size()), m.a, m.b, m.c, m.d, m.tx, m.ty, alpha, f.evenOdd);
}

void WebCanvas::strokePath(const platform::Path& p, const platform::Stroke& s, double alpha) {
  if (p.empty()) return;
  mx_stroke(p.data(), static_cast<int>(p.size()), s.width, s.color, s.alpha * alpha, s.roundCaps);
}

void WebCanvas::drawText(const platform::TextBlock& t, double alpha) {
  // Text may be drawn without being measured first, so the family is checked here too.
  WebText::syncFamily();
  // Alignment crosses as the enumerator's number, so renumbering the enum changes what the script
  // receives.
  mx_text_draw(t.text.c_str(), t.size, t.width, t.wrap, t.multiline, t.bold, t.leading, t.letterSpacing,
               keyOf(t.cacheKey), t.color, static_cast<int>(t.align), alpha);
}

void WebCanvas::pushGroup() { mx_push_group(); }
void WebCanvas::layerBounds(double x, double y, double w, double h) { mx_layer_bounds(x, y, w, h); }
void WebCanvas::popMask() { mx_pop_mask(); }

void WebCanvas::popGroup(double alpha, platform::Blend blend, const platform::Tint& tint, bool masked) {
  // Screen is sent as 1 and every other blend as 0.
  mx_pop_group(alpha, blend == platform::Blend::Screen, tint.color, tint.amount, masked);
}

std::shared_ptr<platform::Image> WebCanvas::beginImage(int w, int h) {
  return std::make_shared<WebImage>(mx_image_begin(w, h), w, h);
}

void WebCanvas::endImage() { mx_image_end(); }

void WebCanvas::drawImage(const platform::Image& img, double alpha) {
  // The cast is unchecked: img must be a WebImage, as beginImage makes, and an image from another
  // canvas type would be undefined behaviour.
  mx_image_draw(static_cast<const WebImage&>(img).id(), alpha);
}

void WebCanvas::drawImageFast(const platform::Image& img, double alpha) {
  mx_image_draw_fast(static_cast<const WebImage&>(img).id(), alpha);
}

}  // namespace mixora::web
