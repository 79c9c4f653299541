// Canvas and text measure on Cairo and Pango, shared by the desktop and headless
// backends. Implements every Canvas operation: paths with solid, linear and radial
// fills, strokes, text through cached Pango layouts, layers with opacity, screen
// blend, tint and masks, and offscreen images drawn with bilinear filtering.
#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace mixora::cairo {

class CairoImage : public platform::Image {
 public:
  CairoImage(int w, int h);
  ~CairoImage() override;
  int width() const override { return w_; }
  int height() const override { return h_; }
  cairo_surface_t* surface() const { return s_; }

 private:
  int w_, h_;
  cairo_surface_t* s_;
};

class PangoMeasure : public platform::TextMeasure {
 public:
  PangoMeasure();
  ~PangoMeasure() override;
  platform::TextSize measure(const platform::TextBlock& t) override;
  // A layout for the block, made once per cache key and reused.
  PangoLayout* layout(const platform::TextBlock& t);

 private:
  cairo_surface_t* scratch_;
  cairo_t* cr_;
  struct Entry {
    PangoLayout* layout;
    std::string text;
    double size, width;
    uint64_t lastUse;
  };
  std::map<uint64_t, Entry> cache_;
  uint64_t uses_ = 0;
};

class CairoCanvas : public platform::Canvas {
 public:
  // Draws into the given pixel buffer (ARGB32, premultiplied), which it does not own.
  CairoCanvas(unsigned char* pixels, int w, int h, int stride, PangoMeasure& text);
  // Draws into a buffer of its own.
  CairoCanvas(int w, int h, PangoMeasure& text);
  ~CairoCanvas() override;

  int width() const override { return w_; }
  int height() const override { return h_; }
  // A context in an error state draws nothing from then on: it is made anew, once logged.
  void beginFrame() override;
  // Times the canvas had to be made anew.
  int rebuilds() const { return rebuilds_; }
  void clear(uint32_t color) override;
  void setTransform(const platform::Matrix& m) override;
  void fillPath(const platform::Path& p, const platform::Fill& f, double alpha) override;
  void strokePath(const platform::Path& p, const platform::Stroke& s, double alpha) override;
  void drawText(const platform::TextBlock& t, double alpha) override;
  void pushGroup() override;
  void layerBounds(double x, double y, double w, double h) override;
  void popMask() override;
  void popGroup(double alpha, platform::Blend blend, const platform::Tint& tint, bool masked) override;
  std::shared_ptr<platform::Image> beginImage(int w, int h) override;
  void endImage() override;
  void drawImage(const platform::Image& img, double alpha) override;
  void drawImageFast(const platform::Image& img, double alpha) override;

  cairo_surface_t* surface() const { return surface_; }
  bool writePng(const std::string& file) const;

 private:
  cairo_t* cr() const { return stack_.back(); }
  void endClip();
  bool path(const platform::Path& p);  // false: not finite, nothing drawn
  bool path(cairo_t* c, const platform::Path& p);
  bool fillBandRows(const platform::Path& p, const platform::Fill& f, double alpha);
  bool fillTurnedRows(const platform::Path& p, const platform::Fill& f, double alpha);
  cairo_pattern_t* pattern(const platform::Fill& f, double alpha);
  cairo_pattern_t* ramped(const platform::Fill& f, double alpha);
  cairo_surface_t* makeSurface() const;
  int w_, h_;
  unsigned char* pixels_ = nullptr;  // the caller's buffer, or null for our own
  int stride_ = 0;
  cairo_surface_t* surface_;
  platform::Matrix ctm_;
  bool hidden_ = false;  // the transform draws nothing
  int rebuilds_ = 0;
  std::vector<cairo_t*> stack_;  // image targets
  std::vector<std::shared_ptr<CairoImage>> images_;
  std::vector<cairo_pattern_t*> masks_;
  std::vector<unsigned char> coverage_;  // a turned gradient's mask, kept for the next
  std::vector<uint32_t> ramp_;
  bool haveBounds_ = false;
  double bx_ = 0, by_ = 0, bw_ = 0, bh_ = 0;
  std::vector<bool> clipped_;  // per open group: a clip was set for it
  PangoMeasure& text_;
};

}  // namespace mixora::cairo
