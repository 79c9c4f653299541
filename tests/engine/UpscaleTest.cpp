// The canvas's own compositing of images must give Cairo's pictures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cairo/CairoCanvas.h"

using namespace mixora;

namespace {
constexpr int W = 160, H = 120;

// A sparse picture: soft blobs, a hard edge touching the image border, empty rows.
void paintSource(cairo_surface_t* s) {
  cairo_t* c = cairo_create(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_pattern_t* g = cairo_pattern_create_radial(w * 0.4, h * 0.45, 0, w * 0.4, h * 0.45, w * 0.3);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.5, 0.2, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.6, 1, 0);
  cairo_set_source(c, g);
  cairo_paint(c);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(c, 0.1, 0.8, 0.3, 0.6);
  cairo_rectangle(c, w - 3, 0, 3, h * 0.3);
  cairo_fill(c);
  cairo_destroy(c);
}

void paintBackground(cairo_t* c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, H);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.1, 0.2, 0.5);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.3, 0.1);
  cairo_set_source(c, g);
  cairo_paint(c);
  cairo_pattern_destroy(g);
}

// Pixels with any channel off by more than 1.
int differing(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const unsigned char* p = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a) + 4 * x;
      const unsigned char* q = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b) + 4 * x;
      bool off = false;
      for (int c = 0; c < 4; ++c) off |= std::abs(p[c] - q[c]) > 1;
      n += off;
    }
  return n;
}

int worstChannel(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W * 4; ++x) {
      int p = cairo_image_surface_get_data(a)[y * cairo_image_surface_get_stride(a) + x];
      int q = cairo_image_surface_get_data(b)[y * cairo_image_surface_get_stride(b) + x];
      worst = std::max(worst, std::abs(p - q));
    }
  return worst;
}

struct Case {
  int factor, srcW, srcH;
  double x, y, alpha;
  bool group;  // drawn inside a bounded layer (a clipped target with an offset)
};

// One image of the sparse picture drawn over the background by the canvas, and by
// Cairo itself with the filter the canvas stands in for.
struct BothPictures {
  cairo::PangoMeasure measure;
  cairo::CairoCanvas canvas{W, H, measure};
  cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);

  BothPictures(int srcW, int srcH, double sx, double sy, double x, double y, double alpha, bool group, bool fast) {
    auto img = canvas.beginImage(srcW, srcH);
    canvas.endImage();
    cairo_surface_t* src = static_cast<cairo::CairoImage&>(*img).surface();
    paintSource(src);
    cairo_surface_mark_dirty(src);
    cairo_t* bg = cairo_create(canvas.surface());
    paintBackground(bg);
    cairo_destroy(bg);
    cairo_surface_mark_dirty(canvas.surface());
    if (group) {
      canvas.layerBounds(17.5, 11, 90, 70);
      canvas.pushGroup();
    }
    canvas.setTransform({sx, 0, 0, sy, x, y});
    if (fast) canvas.drawImageFast(*img, alpha);
    else canvas.drawImage(*img, alpha);
    if (group) canvas.popGroup(1, platform::Blend::Normal, {}, false);

    cairo_t* c = cairo_create(ref);
    paintBackground(c);
    if (group) {
      cairo_rectangle(c, 16, 10, 93, 73);
      cairo_clip(c);
    }
    cairo_translate(c, x, y);
    cairo_scale(c, sx, sy);
    cairo_set_source_surface(c, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), fast ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(c, alpha);
    cairo_destroy(c);
  }
  ~BothPictures() { cairo_surface_destroy(ref); }
  BothPictures(const BothPictures&) = delete;
  BothPictures& operator=(const BothPictures&) = delete;
};
}  // namespace

TEST(Upscale, EnlargedImagesMatchCairosBilinearPicture) {
  const Case cases[] = {
      {8, 20, 15, 0, 0, 1, false},   {8, 21, 16, 0, 0, 0.37, false}, {2, 70, 50, 5, -7, 0.8, false},
      {3, 40, 30, -4, 9, 1, false},  {16, 11, 9, 0, 0, 0.05, false}, {8, 20, 15, 8, 3, 0.6, true},
      {4, 50, 40, -30, -20, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << k.factor << " at " << k.x << "," << k.y << " alpha " << k.alpha
                                    << (k.group ? " in a layer" : ""));
    BothPictures p(k.srcW, k.srcH, k.factor, k.factor, k.x, k.y, k.alpha, k.group, false);
    // A third is not exact in 16.16 fixed point: its weights may round the other way.
    const bool exact = (k.factor & (k.factor - 1)) == 0;
    EXPECT_LE(worstChannel(p.canvas.surface(), p.ref), exact ? 1 : 2);
  }
}

TEST(Upscale, QuickDrawsMatchCairosNearestPicture) {
  struct Near {
    double sx, sy, x, y, alpha;
    bool group;
  };
  const Near cases[] = {
      {1, 1, 12, 7, 1, false},          {1, 1, 30.3, -4.8, 0.45, false}, {1.17, 0.93, 5.2, 9.6, 0.8, false},
      {2.5, 3, -10.1, 3.3, 1, false},   {0.6, 0.7, 40.2, 20.9, 0.3, false}, {1, 1, 20.25, 15.6, 0.7, true},
      {1.3, 1.05, -3.4, 2.2, 1, true},
  };
  for (const Near& k : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << k.sx << "×" << k.sy << " at " << k.x << "," << k.y << " alpha "
                                    << k.alpha << (k.group ? " in a layer" : ""));
    BothPictures p(90, 70, k.sx, k.sy, k.x, k.y, k.alpha, k.group, true);
    if (k.sx == 1 && k.sy == 1) {
      EXPECT_LE(worstChannel(p.canvas.surface(), p.ref), 1);
    } else {
      // Scaled, a sample on a pixel boundary may round to the neighbouring source
      // pixel: a few pixels, by a step of the picture at most.
      EXPECT_LE(differing(p.canvas.surface(), p.ref), W * H / 100);
      EXPECT_LE(worstChannel(p.canvas.surface(), p.ref), 24);
    }
  }
}
