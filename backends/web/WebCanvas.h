// Canvas and text measure on the browser's Canvas 2D (through glue.js).
// Implements every Canvas operation: paths with solid, linear and radial fills,
// strokes, text laid out on measureText, layers as offscreen canvases with opacity,
// screen blend ('screen'), tint ('source-atop') and masks ('destination-in'), and
// cached images drawn with smoothing. Lacks nothing the renderer asks for; text
// metrics come from the browser's fonts, so widths differ a little from Pango's.
#pragma once
#include <string>

#include "platform/Canvas.h"

namespace mixora::web {

class WebImage : public platform::Image {
 public:
  WebImage(int id, int w, int h) : id_(id), w_(w), h_(h) {}
  ~WebImage() override;
  int width() const override { return w_; }
  int height() const override { return h_; }
  int id() const { return id_; }

 private:
  int id_, w_, h_;
};

class WebText : public platform::TextMeasure {
 public:
  platform::TextSize measure(const platform::TextBlock& t) override;
  // Keeps the browser's font stack in step with the app's language.
  static void syncFamily();
};

class WebCanvas : public platform::Canvas {
 public:
  WebCanvas(int w, int h);
  void resize(int w, int h);
  int width() const override { return w_; }
  int height() const override { return h_; }
  void beginFrame() override;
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

 private:
  int w_, h_;
};

}  // namespace mixora::web
