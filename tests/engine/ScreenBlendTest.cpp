// The canvas's own screen blend (tint and opacity in the same sweep) must give the
// picture of Cairo's own tint (ATOP) and screen operator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "cairo/ScreenBlend.h"
#include <cairo.h>

using namespace mixora;

namespace {
constexpr int W = 71, H = 9;  // rows of 8 + 8 + ... + 4 + 3 pixels: every width of loop

// Soft colour with fully clear and fully opaque parts.
void paintLayer(cairo_surface_t* s) {
  // The gradient runs along x and fades to alpha 0 at 0.8 of the width, so columns from about 57
  // on (0.8 · 71 = 56.8) are clear. The fill stops at H - 3, which leaves the last three rows
  // fully clear too.
  cairo_t* c = cairo_create(s);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.9, 0.5, 0.2, 1);
  cairo_pattern_add_color_stop_rgba(g, 0.6, 0.2, 0.6, 1, 0.3);
  cairo_pattern_add_color_stop_rgba(g, 0.8, 0.2, 0.6, 1, 0);
  cairo_set_source(c, g);
  cairo_rectangle(c, 0, 0, W, H - 3);
  cairo_fill(c);
  cairo_pattern_destroy(g);
  cairo_destroy(c);
}

// Called for both targets, so the two blends start from the same pixels. Its alpha falls from 1 to
// 0.5 across the diagonal, so the blend is also checked over a background that is not opaque.
void paintBackground(cairo_surface_t* s) {
  cairo_t* c = cairo_create(s);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, H);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.2, 0.5, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.9, 0.3, 0.1, 0.5);
  cairo_set_source(c, g);
  cairo_paint(c);
  cairo_pattern_destroy(g);
  cairo_destroy(c);
}

// Alpha and tint are fractions from 0 to 1; color is 0xRRGGBB and has no effect on the Cairo side
// when tint is 0.
struct Case {
  double alpha, tint;
  uint32_t color;
};
}  // namespace

TEST(ScreenBlend, RowsMatchCairosTintAndScreen) {
  const Case cases[] = {{1, 0, 0}, {0.45, 0, 0}, {1, 0.9, 0xFFFF00}, {0.7, 0.9, 0x00D7AA}, {1, 0.3, 0xEB005D}};
  for (auto& k : cases) {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_surface_t* mine = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    paintLayer(layer);
    paintBackground(mine);
    paintBackground(theirs);

    // The row function takes its strengths as whole numbers from 0 to 255: an alpha of 0.45 gives
    // 114.75, rounded to 115.
    cairo::ScreenLayer l{static_cast<unsigned>(std::lround(k.alpha * 255)),
                         static_cast<unsigned>(std::lround(k.tint * 255)), k.color};
    // Cairo must finish its pending drawing before the pixels are written directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(mine);
    for (int y = 0; y < H; ++y)
      cairo::screenRow(cairo_image_surface_get_data(layer) + y * cairo_image_surface_get_stride(layer),
                       cairo_image_surface_get_data(mine) + y * cairo_image_surface_get_stride(mine), W, l);
    cairo_surface_mark_dirty(mine);

    // This tints the layer in place, so it has to come after the sweep above, which needs the
    // untinted layer. ATOP keeps the layer's own alpha, so its clear parts stay clear.
    if (k.tint > 0) {
      cairo_t* t = cairo_create(layer);
      cairo_set_operator(t, CAIRO_OPERATOR_ATOP);
      cairo_set_source_rgba(t, ((k.color >> 16) & 255) / 255.0, ((k.color >> 8) & 255) / 255.0,
                            (k.color & 255) / 255.0, k.tint);
      cairo_paint(t);
      cairo_destroy(t);
    }
    cairo_t* c = cairo_create(theirs);
    cairo_set_operator(c, CAIRO_OPERATOR_SCREEN);
    cairo_set_source_surface(c, layer, 0, 0);
    cairo_paint_with_alpha(c, k.alpha);
    cairo_destroy(c);
    cairo_surface_flush(theirs);

    int worst = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < 4 * W; ++x) {
        // x counts bytes, four to a pixel, so alpha is compared along with the colours.
        int p = cairo_image_surface_get_data(mine)[y * cairo_image_surface_get_stride(mine) + x];
        int q = cairo_image_surface_get_data(theirs)[y * cairo_image_surface_get_stride(theirs) + x];
        worst = std::max(worst, std::abs(p - q));
      }
    EXPECT_LE(worst, 2) << "alpha " << k.alpha << " tint " << k.tint;
    for (auto* s : {layer, mine, theirs}) cairo_surface_destroy(s);
  }
}
