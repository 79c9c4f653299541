// Boxes on whole pixels under a gradient that runs straight down are laid row by row
// by the canvas itself: every pixel must be what Cairo's own fill gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cairo/CairoCanvas.h"

using namespace mixora;
using platform::Fill;
using platform::Matrix;
using platform::Path;
using platform::PathCmd;

namespace {
constexpr int W = 400, H = 300;

// A busy, partly transparent background, the same in every canvas.
void background(std::vector<unsigned char>& px) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      unsigned a = (x * 7 + y * 3) % 256, r = (x * 13) % (a + 1), g = (y * 5) % (a + 1), b = ((x + y) * 11) % (a + 1);
      uint32_t v = a << 24 | r << 16 | g << 8 | b;
      std::memcpy(&px[(y * W + x) * 4], &v, 4);
    }
}

// The box as a plain rectangle, or with an extra corner on its top side: the same
// region, which the canvas leaves to Cairo.
Path box(double x, double y, double w, double h, bool plain) {
  Path p{{PathCmd::Move, x, y}};
  if (!plain) p.push_back({PathCmd::Line, x + w / 3, y});
  for (auto [px, py] : {std::pair{x + w, y}, {x + w, y + h}, {x, y + h}}) p.push_back({PathCmd::Line, px, py});
  p.push_back({PathCmd::Close});
  return p;
}

Fill downwards(double y0, double y1, double alpha0, double alpha1) {
  Fill f;
  f.kind = Fill::Linear;
  f.x0 = f.x1 = 40, f.y0 = y0, f.y1 = y1;
  f.stops = {{0, 0x3366CC, alpha0}, {0.45, 0x224488, (alpha0 + alpha1) / 2}, {1, 0x102040, alpha1}};
  return f;
}

struct Case {
  const char* what;
  Matrix at;
  double x, y, w, h;
  Fill fill;
  double alpha;
  bool layer;  // inside a bounded, translucent layer
};

std::vector<unsigned char> draw(const Case& k, bool plain) {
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
  cv.setTransform(k.at);
  cv.fillPath(box(k.x, k.y, k.w, k.h, plain), k.fill, k.alpha);
  if (k.layer) cv.popGroup(0.7, platform::Blend::Normal, {}, false);
  return px;
}
}  // namespace

TEST(BandFill, RowsLaidByTheCanvasMatchCairosFill) {
  const Case cases[] = {
      {"translucent gradient", {}, 0, 20, W, 260, downwards(60, 220, 0.5, 0.9), 1},
      {"moved, faded by the caller", Matrix::translate(7, -3), 10, 10, 380, 290, downwards(0, 300, 0.3, 0.8), 0.6},
      {"opaque rows and transparent rows", {}, 0, 0, W, H, downwards(100, 160, 0, 1), 1},
      {"reaching past the surface", Matrix::translate(-20, 0), 0, -10, W + 60, H + 30, downwards(0, H, 0.4, 0.7), 1},
      {"in a clipped layer", {}, 0, 0, W, H, downwards(20, 240, 0.6, 0.95), 1, true},
      {"scaled onto whole pixels", Matrix::scale(2, 2), 0, 10, 200, 140, downwards(10, 150, 0.2, 1), 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(draw(k, true), draw(k, false));
  }
}
