// Vector drawing commands attached to a node, with exact hit tests on the
// flattened outline.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Canvas.h"

namespace mixora::engine {

using platform::Fill;
using platform::Matrix;
using platform::Path;
using platform::Point;
using platform::Stroke;

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  bool contains(double px, double py) const {
    return px >= x && px <= x + w && py >= y && py <= y + h;
  }
  bool overlaps(const Rect& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() &&
           o.y < bottom();
  }
  Rect united(const Rect& o) const;
  Rect transformed(const Matrix& m) const;  // bounding box of the mapped corners
};

Fill linearGradient(double x0, double y0, double x1, double y1,
                    std::vector<platform::GradientStop> stops);
Fill radialGradient(double cx, double cy, double r, std::vector<platform::GradientStop> stops);
Fill solid(uint32_t color, double alpha = 1);

class Graphics {
 public:
  struct Shape {
    Path path;
    bool filled = false;
    Fill fill;
    bool stroked = false;
    Stroke stroke;
  };

  void clear();
  void beginFill(uint32_t color, double alpha = 1);
  void beginGradientFill(const Fill& f);
  void lineStyle(double width, uint32_t color, double alpha = 1);
  void noLine();
  void endFill();

  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double cx, double cy, double x, double y);  // quadratic
  void cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
  void closePath();

  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double radius);
  void drawCircle(double cx, double cy, double r);
  void drawEllipse(double cx, double cy, double rx, double ry);
  // Arc of the circle from angle a0 to a1 (radians, clockwise on screen), joined to the path.
  void arc(double cx, double cy, double r, double a0, double a1);

  const std::vector<Shape>& shapes() const;
  // Takes the other's shapes as its own without copying them: pictures drawn the same
  // way (the lumps of one look) hold one set of commands. Changing either afterwards
  // gives it a copy of its own.
  void share(const Graphics& other);
  bool sharesWith(const Graphics& other) const { return d_ && d_ == other.d_; }
  bool isEmpty() const;
  Rect bounds() const;
  // Exact test in local coordinates against the filled areas (strokes count with their width).
  bool hitTest(double x, double y) const;
  uint64_t version() const { return version_; }

 private:
  struct Data;
  Shape& current();
  Data& own();
  void touch();
  void flatten() const;

  uint64_t version_ = 1;  // first: read for every node of every still picture's check
  std::shared_ptr<Data> d_;
  bool fillOn_ = false;
  Fill fill_;
  bool lineOn_ = false;
  Stroke line_;
  bool open_ = false;  // the current shape still takes commands
  double penX_ = 0, penY_ = 0, startX_ = 0, startY_ = 0;

  struct Flat {
    std::vector<std::vector<Point>> rings;
    bool filled, stroked, evenOdd;
    double strokeHalf;
    Rect box;
  };
  // The commands and what is worked out from them, shared by every Graphics that
  // shares them. The flattened outline is made for hit tests only: the bounds are
  // worked out without keeping it.
  struct Data {
    std::vector<Shape> shapes;
    mutable std::vector<Flat> flat;
    mutable Rect box;  // of every shape
    mutable bool flatDirty = true, boxDirty = true;
  };
};

}  // namespace mixora::engine
