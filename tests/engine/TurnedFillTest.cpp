// Large areas under a turned linear gradient are laid by the canvas itself, each pixel's
// colour fetched from a ramp: every pixel must stay within two levels of Cairo's own fill.
#include <gtest/gtest.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cairo/CairoCanvas.h"

using namespace mixora;
using platform::Fill;
using platform::Matrix;
using platform::Path;
using platform::PathCmd;

namespace {
// Draws the same tilted body twice over one patterned background, once through the canvas and once
// through plain Cairo calls, and compares the two buffers byte by byte. A case sets the gradient,
// the fade, the hole and the layer; both drawing functions read the same case and build the same
// path, so a difference can only come from how the pixels are filled and blended. Each function
// owns its buffer and returns it once drawn.
constexpr int W = 400, H = 300;

void background(std::vector<unsigned char>& px) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // ARGB32 pixels are premultiplied, so no colour may exceed its alpha; the remainder by a + 1
      // ensures that. At (10, 10) alpha is 100, red 130 % 101 = 29, green 50 and blue 220 % 101 =
      // 18.
      unsigned a = (x * 7 + y * 3) % 256, r = (x * 13) % (a + 1), g = (y * 5) % (a + 1), b = ((x + y) * 11) % (a + 1);
      uint32_t v = a << 24 | r << 16 | g << 8 | b;
      std::memcpy(&px[(y * W + x) * 4], &v, 4);
    }
}

// A tilted liquid's body: a curved top, straight down to the corners; with a hole
// when `hole` (even-odd), so the covered runs break up.
Path body(bool hole) {
  Path p{{PathCmd::Move, -10, 60}, {PathCmd::Cubic, 120, 40, 260, 150, 410, 230}, {PathCmd::Line, 410, 310},
         {PathCmd::Line, -10, 310}, {PathCmd::Close}};
  if (hole) {
    for (PathCmd c : {PathCmd{PathCmd::Move, 150, 180}, PathCmd{PathCmd::Line, 250, 170}, PathCmd{PathCmd::Line, 230, 260},
                      PathCmd{PathCmd::Close}})
      p.push_back(c);
  }
  return p;
}

Fill turned(double deg, double a0, double a1) {
  Fill f;
  f.kind = Fill::Linear;
  const double r = deg * M_PI / 180;
  // The ends lie 150 pixels either side of the picture's middle. At 0 degrees the gradient runs
  // straight down from (200, 0) to (200, 300); at 30 it runs from (125, 20) to (275, 280).
  f.x0 = 200 - std::sin(r) * 150, f.y0 = 150 - std::cos(r) * 150;
  f.x1 = 200 + std::sin(r) * 150, f.y1 = 150 + std::cos(r) * 150;
  f.stops = {{0, 0x3366CC, a0}, {0.45, 0x224488, (a0 + a1) / 2}, {1, 0x102040, a1}};
  return f;
}

struct Case {
  const char* what;
  Fill fill;
  double alpha;
  bool hole, layer;
};

std::vector<unsigned char> canvas(const Case& k) {
  std::vector<unsigned char> px(W * H * 4);
  background(px);
  cairo::PangoMeasure text;
  cairo::CairoCanvas cv(px.data(), W, H, W * 4, text);
  cv.beginFrame();
  if (k.layer) {
    cv.setTransform({});
    cv.layerBounds(30, 20, 330, 260);
    cv.pushGroup();
  }
  cv.setTransform({});
  cv.fillPath(body(k.hole), k.fill, k.alpha);
  // The 0.7 must equal the alpha the reference paints its group with, or the layered case compares
  // two different pictures.
  if (k.layer) cv.popGroup(0.7, platform::Blend::Normal, {}, false);
  return px;
}

// The same through Cairo's own gradient.
std::vector<unsigned char> reference(const Case& k) {
  std::vector<unsigned char> px(W * H * 4);
  background(px);
  cairo_surface_t* s = cairo_image_surface_create_for_data(px.data(), CAIRO_FORMAT_ARGB32, W, H, W * 4);
  cairo_t* c = cairo_create(s);
  if (k.layer) {
    cairo_rectangle(c, 29, 19, 333, 263);  // the canvas's layer keeps a pixel's margin
    cairo_clip(c);
    cairo_push_group(c);
  }
  cairo_pattern_t* g = cairo_pattern_create_linear(k.fill.x0, k.fill.y0, k.fill.x1, k.fill.y1);
  // The caller's fade goes into each stop's alpha: with a fade of 0.6, stops of 0.2 and 0.8 become
  // 0.12 and 0.48.
  for (auto& st : k.fill.stops)
    cairo_pattern_add_color_stop_rgba(g, st.ratio, ((st.color >> 16) & 255) / 255.0, ((st.color >> 8) & 255) / 255.0,
                                      (st.color & 255) / 255.0, st.alpha * k.alpha);
  // Parts of the body lying beyond the gradient's ends take the end stop's colour.
  cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
  cairo_set_source(c, g);
  cairo_set_fill_rule(c, k.hole ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  for (auto& cmd : body(k.hole)) {
    if (cmd.kind == PathCmd::Move) cairo_move_to(c, cmd.x1, cmd.y1);
    else if (cmd.kind == PathCmd::Line) cairo_line_to(c, cmd.x1, cmd.y1);
    else if (cmd.kind == PathCmd::Cubic) cairo_curve_to(c, cmd.x1, cmd.y1, cmd.x2, cmd.y2, cmd.x3, cmd.y3);
    else cairo_close_path(c);
  }
  cairo_fill(c);
  cairo_pattern_destroy(g);
  if (k.layer) {
    cairo_pop_group_to_source(c);
    cairo_paint_with_alpha(c, 0.7);
  }
  cairo_destroy(c);
  cairo_surface_destroy(s);
  return px;
}
}  // namespace

TEST(TurnedFill, PixelsStayWithinTwoLevelsOfCairosFill) {
  const Case cases[] = {
      {"tilted 30 degrees", turned(30, 0.5, 0.9), 1, false, false},
      {"tilted the other way, faded by the caller", turned(-50, 0.2, 0.8), 0.6, false, false},
      {"with a hole, even-odd", turned(70, 0.9, 0.1), 1, true, false},
      {"in a clipped, translucent layer", turned(20, 0.6, 1), 1, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto got = canvas(k), want = reference(k);
    int worst = 0;
    // Walks bytes, not pixels, so alpha is held to the same limit as the colours.
    for (size_t i = 0; i < got.size(); ++i) {
      const int d = std::abs(int(got[i]) - int(want[i]));
      worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 2);
    // The fill did reach the pixels: it differs from the bare background.
    std::vector<unsigned char> bare(W * H * 4);
    background(bare);
    EXPECT_NE(got, bare);
  }
}
