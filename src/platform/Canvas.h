// Drawing surface and text measure. The renderer walks the display tree and
// speaks only this; Cairo/Pango and Canvas 2D implement it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mixora::platform {

struct Point {
  double x = 0, y = 0;
};

// Affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotateDeg(double deg) {
    double r = deg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this · m: m applies first.
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b,        b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d,        a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double det() const { return a * d - b * c; }
  // A transform that squashes the plane to a line or a point has no inverse.
  bool invertible() const {
    double k = det();
    return std::isfinite(k) && std::fabs(k) > 1e-12;
  }
  Matrix inverse() const {
    double k = det();
    if (k == 0) return {0, 0, 0, 0, 0, 0};
    return {d / k, -b / k, -c / k, a / k, (c * ty - d * tx) / k, (b * tx - a * ty) / k};
  }
  // Average linear scale, used to pick the resolution of cached images.
  double scaleFactor() const { return std::sqrt(std::fabs(det())); }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
  }
  // The least stretch in any direction (smallest singular value); near 0 the map is
  // nearly singular and what it draws is a sliver at most.
  double minStretch() const {
    double s = a * a + b * b + c * c + d * d, k = std::fabs(det());
    double big = std::sqrt((s + std::sqrt(std::max(0.0, s * s - 4 * k * k))) / 2);
    return big > 0 ? k / big : 0;
  }
  // Drawable: finite, and no direction squeezed below a thousandth of a pixel per pixel.
  bool drawable() const { return finite() && minStretch() >= 1e-3; }
};

struct PathCmd {
  enum Kind : uint8_t { Move, Line, Quad, Cubic, Close } kind;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};
using Path = std::vector<PathCmd>;

enum class Blend : uint8_t { Normal, Screen };

struct GradientStop {
  double ratio;  // 0..1
  uint32_t color;
  double alpha;
};

struct Fill {
  enum Kind : uint8_t { Solid, Linear, Radial } kind = Solid;
  uint32_t color = 0xFFFFFF;
  double alpha = 1;
  std::vector<GradientStop> stops;
  // Linear: from (x0, y0) to (x1, y1). Radial: centre (x0, y0), radius r, focal (x1, y1).
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, r = 1;
  Matrix matrix;  // gradient space to shape space
  bool evenOdd = true;
};

struct Stroke {
  double width = 1;
  uint32_t color = 0xFFFFFF;
  double alpha = 1;
  bool roundCaps = true;
};

struct TextBlock {
  std::string text;
  double size = 24;
  uint32_t color = 0xFFFFFF;
  enum Align : uint8_t { Left, Center, Right } align = Left;
  double width = 0;  // wrap and alignment box; 0 lets the text take its own width
  bool wrap = false;
  bool multiline = true;
  bool bold = false;
  double leading = 0;        // extra pixels between lines
  double letterSpacing = 0;  // extra pixels between letters
  uint64_t cacheKey = 0;     // same key and same content: the layout may be reused
};

struct TextSize {
  double width = 0, height = 0;
};

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual TextSize measure(const TextBlock& t) = 0;
};

class Image {
 public:
  virtual ~Image() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

struct Tint {
  uint32_t color = 0;
  double amount = 0;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Before each frame: a canvas that a bad drawing call left unusable makes itself
  // usable again here.
  virtual void beginFrame() {}
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void clear(uint32_t color) = 0;
  virtual void setTransform(const Matrix& m) = 0;
  virtual void fillPath(const Path& p, const Fill& f, double alpha) = 0;
  virtual void strokePath(const Path& p, const Stroke& s, double alpha) = 0;
  // Draws the text with its box's top-left corner at the origin of the transform.
  virtual void drawText(const TextBlock& t, double alpha) = 0;

  // Layers: drawing goes into a fresh transparent layer until popGroup composites it
  // over what lies below. popMask ends a layer and keeps it as the mask of the next
  // popGroup that asks for one.
  virtual void pushGroup() = 0;
  // Optional hint before pushGroup: the layer's content lies within this device-space
  // rectangle, so the layer need not cover the whole surface.
  virtual void layerBounds(double /*x*/, double /*y*/, double /*w*/, double /*h*/) {}
  virtual void popMask() = 0;
  virtual void popGroup(double alpha, Blend blend, const Tint& tint, bool masked) = 0;

  // Offscreen images for pictures that are drawn unchanged frame after frame.
  virtual std::shared_ptr<Image> beginImage(int w, int h) = 0;
  virtual void endImage() = 0;
  // Draws the image with its top-left pixel at the origin of the transform.
  virtual void drawImage(const Image& img, double alpha) = 0;
  // The same with the cheapest filtering, for pictures that end up blurred anyway.
  virtual void drawImageFast(const Image& img, double alpha) { drawImage(img, alpha); }
};

}  // namespace mixora::platform
