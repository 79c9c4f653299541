/*
 * Draws a titled grid of captioned pictures with Cairo and Pango and saves it as a PNG. The first
 * picture fixes the scale and cell height for the whole sheet, so failing to read it ends the work
 * before anything is written. A later unreadable picture leaves its cell bare above its caption;
 * the sheet is still written, but the result is false.
 */
#include "gallery/ContactSheet.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

namespace mixora::gallery {

namespace {

constexpr int kGap = 16, kCaption = 34, kTitle = 56;

// Sets text centred in a strip whose top left corner is x, y; y is the top of the text, not its
// baseline. Text wider than the strip ends in an ellipsis.
void words(cairo_t* cr, const std::string& text, double x, double y, double width, double size, double grey) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK JP");
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  // Both the ellipsis and the centring work against this width; without it neither has an effect.
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

}  // namespace

bool writeSheet(const std::string& file, const std::string& title, const std::vector<Picture>& pictures,
                int columns, int width) {
  // Besides refusing empty work, this protects front() below and the divisions by cols.
  if (pictures.empty() || columns < 1 || width < 1) return false;
  // Every picture of a sheet has one screen size; the first gives the cells' height.
  cairo_surface_t* first = cairo_image_surface_create_from_png(pictures.front().file.c_str());
  if (cairo_surface_status(first) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot read %s\n", pictures.front().file.c_str());
    // Cairo returns a surface object even on failure, and it must be released too.
    cairo_surface_destroy(first);
    return false;
  }
  // A 750 by 1334 picture at width 300 gives k = 0.4 and a height of 533.6, rounded to 534.
  const double k = double(width) / cairo_image_surface_get_width(first);
  const int cellH = static_cast<int>(cairo_image_surface_get_height(first) * k + 0.5);
  cairo_surface_destroy(first);

  const int cols = std::min<int>(columns, static_cast<int>(pictures.size()));
  // Rounds up: 7 pictures in 3 columns take (7 + 2) / 3 = 3 rows.
  const int rows = (static_cast<int>(pictures.size()) + cols - 1) / cols;
  const int sheetW = kGap + cols * (width + kGap);
  const int sheetH = kTitle + rows * (cellH + kCaption + kGap) + kGap;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.13, 0.14, 0.16);
  cairo_paint(cr);
  words(cr, title, kGap, 12, sheetW - 2 * kGap, 26, 0.92);

  bool ok = true;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    const double x = kGap + col * (width + kGap), y = kTitle + row * (cellH + kCaption + kGap);
    cairo_surface_t* pic = cairo_image_surface_create_from_png(pictures[i].file.c_str());
    if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
      // The scale must not reach the caption, which is placed in sheet pixels. Translating before
      // scaling keeps x and y in sheet pixels too.
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, k, k);
      cairo_set_source_surface(cr, pic, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    } else {
      std::fprintf(stderr, "cannot read %s\n", pictures[i].file.c_str());
      ok = false;
    }
    cairo_surface_destroy(pic);
    words(cr, pictures[i].caption, x, y + cellH + 6, width, 17, 0.8);
  }
  cairo_destroy(cr);
  // The write stands left of && so that it runs even when a picture failed.
  ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS && ok;
  cairo_surface_destroy(sheet);
  return ok;
}

}  // namespace mixora::gallery
