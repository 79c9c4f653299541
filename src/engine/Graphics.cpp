/*
 * Records drawing calls as a list of shapes, each with its own fill, stroke and path, and answers
 * bounds and hit tests from that list. Style calls only store the style and end the open shape;
 * the next path call goes through current(), which starts a new shape with that style. Several
 * objects can share one list, so current() takes a private copy before writing to it. Path calls
 * mark the cached box and flattened outlines stale, and these are rebuilt only when asked for.
 */
#include "engine/Graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mixora::engine {

using platform::PathCmd;

Rect Rect::united(const Rect& o) const {
  // An empty rectangle adds nothing; its corner must not stretch the result.
  if (empty()) return o;
  if (o.empty()) return *this;
  double l = std::min(x, o.x), t = std::min(y, o.y);
  double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
  return {l, t, r - l, b - t};
}

Rect Rect::transformed(const Matrix& m) const {
  // Under rotation any corner can become the outermost, so all four are mapped. A 10 by 10 square
  // turned by 45° gets an upright box about 14.1 wide.
  Point p[4] = {m.apply({x, y}), m.apply({x + w, y}), m.apply({x, y + h}), m.apply({x + w, y + h})};
  double l = p[0].x, r = p[0].x, t = p[0].y, b = p[0].y;
  for (auto& q : p) {
    l = std::min(l, q.x), r = std::max(r, q.x), t = std::min(t, q.y), b = std::max(b, q.y);
  }
  return {l, t, r - l, b - t};
}

Fill linearGradient(double x0, double y0, double x1, double y1,
                    std::vector<platform::GradientStop> stops) {
  Fill f;
  f.kind = Fill::Linear;
  f.x0 = x0, f.y0 = y0, f.x1 = x1, f.y1 = y1;
  f.stops = std::move(stops);
  return f;
}

Fill radialGradient(double cx, double cy, double r, std::vector<platform::GradientStop> stops) {
  Fill f;
  f.kind = Fill::Radial;
  f.x0 = f.x1 = cx, f.y0 = f.y1 = cy, f.r = r;
  f.stops = std::move(stops);
  return f;
}

Fill solid(uint32_t color, double alpha) {
  Fill f;
  f.color = color;
  f.alpha = alpha;
  return f;
}

const std::vector<Graphics::Shape>& Graphics::shapes() const {
  // The caller gets a reference, so the empty list has to outlive the call.
  static const std::vector<Shape> none;
  return d_ ? d_->shapes : none;
}

Graphics::Data& Graphics::own() {
  if (!d_) d_ = std::make_shared<Data>();
  else if (d_.use_count() > 1) {
    // Only the shapes are copied. The caches need not be, because current() calls touch()
    // afterwards.
    auto copy = std::make_shared<Data>();
    copy->shapes = d_->shapes;
    d_ = std::move(copy);
  }
  return *d_;
}

void Graphics::touch() {
  ++version_;
  // The flags live in the shared data, so the callers first make it their own or let it go;
  // otherwise the other holders would rebuild for nothing.
  if (d_) d_->flatDirty = d_->boxDirty = true;
}

void Graphics::share(const Graphics& other) {
  d_ = other.d_;
  // With no shape open, the next path call adds a shape instead of extending the last one taken
  // over.
  fillOn_ = lineOn_ = open_ = false;
  ++version_;
}

void Graphics::clear() {
  // Shared commands stay as they are for the others.
  if (d_ && d_.use_count() > 1) d_.reset();
  else if (d_) d_->shapes.clear();
  fillOn_ = lineOn_ = open_ = false;
  touch();
}

void Graphics::beginFill(uint32_t color, double alpha) { beginGradientFill(solid(color, alpha)); }

void Graphics::beginGradientFill(const Fill& f) {
  open_ = false;
  fillOn_ = true;
  fill_ = f;
}

void Graphics::lineStyle(double width, uint32_t color, double alpha) {
  open_ = false;
  lineOn_ = true;
  line_ = {width, color, alpha, true};
}

void Graphics::noLine() {
  open_ = false;
  lineOn_ = false;
}

void Graphics::endFill() {
  // The path is not closed here; hitTest() joins the ends of an open ring itself.
  open_ = false;
  fillOn_ = false;
}

// A fill or line change starts a new shape; it begins at the pen.
Graphics::Shape& Graphics::current() {
  // own() has to come before the push, or the new shape would appear in every object sharing the
  // list.
  auto& list = own().shapes;
  if (!open_) {
    Shape s;
    s.filled = fillOn_;
    s.fill = fill_;
    s.stroked = lineOn_;
    s.stroke = line_;
    list.push_back(std::move(s));
    open_ = true;
    list.back().path.push_back({PathCmd::Move, penX_, penY_});
  }
  touch();
  return list.back();
}

void Graphics::moveTo(double x, double y) {
  auto& s = current();
  // Replaces a Move that nothing was drawn from, including the one current() has just added.
  // beginFill() and then moveTo(5, 5) leaves a single Move to 5, 5.
  if (!s.path.empty() && s.path.back().kind == PathCmd::Move) s.path.pop_back();
  s.path.push_back({PathCmd::Move, x, y});
  penX_ = startX_ = x;
  penY_ = startY_ = y;
}

void Graphics::lineTo(double x, double y) {
  current().path.push_back({PathCmd::Line, x, y});
  penX_ = x, penY_ = y;
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
  current().path.push_back({PathCmd::Quad, cx, cy, x, y});
  penX_ = x, penY_ = y;
}

void Graphics::cubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  current().path.push_back({PathCmd::Cubic, c1x, c1y, c2x, c2y, x, y});
  penX_ = x, penY_ = y;
}

void Graphics::closePath() {
  current().path.push_back({PathCmd::Close});
  // The pen returns to the point last recorded by moveTo() or arc().
  penX_ = startX_, penY_ = startY_;
}

void Graphics::drawRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  closePath();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double radius) {
  // Limited to half the shorter side so that neighbouring corners cannot overlap: a 100 by 20 box
  // with radius 15 gets 10.
  double r = std::min({radius, w / 2, h / 2});
  if (r <= 0) return drawRect(x, y, w, h);
  moveTo(x + r, y);
  lineTo(x + w - r, y);
  // Each arc starts where the line before it ended. With y down, -90° is the top and the angles
  // grow clockwise.
  arc(x + w - r, y + r, r, -M_PI / 2, 0);
  lineTo(x + w, y + h - r);
  arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  lineTo(x + r, y + h);
  arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  lineTo(x, y + r);
  arc(x + r, y + r, r, M_PI, 1.5 * M_PI);
  closePath();
}

void Graphics::drawCircle(double cx, double cy, double r) { drawEllipse(cx, cy, r, r); }

void Graphics::drawEllipse(double cx, double cy, double rx, double ry) {
  // Four cubic quarters; k places the control points for a near-exact circle.
  const double k = 0.5522847498;
  // Every quarter ends on an axis point where the next begins, and the last returns to this one.
  moveTo(cx + rx, cy);
  cubicTo(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cubicTo(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cubicTo(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cubicTo(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  closePath();
}

void Graphics::arc(double cx, double cy, double r, double a0, double a1) {
  // One cubic covers at most a quarter turn, so 200° takes three. The minimum of one avoids
  // dividing by zero when a0 equals a1. If a1 is less than a0, the step is negative and the arc
  // runs the other way.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / (M_PI / 2))));
  double step = (a1 - a0) / n;
  double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
  auto& s = current();
  if (s.path.empty() || s.path.back().kind == PathCmd::Move) {
    // A pending Move is replaced, so the arc begins at its own first point; after any other
    // command a straight line joins the two.
    if (!s.path.empty()) s.path.pop_back();
    s.path.push_back({PathCmd::Move, sx, sy});
    startX_ = sx, startY_ = sy;
  } else {
    s.path.push_back({PathCmd::Line, sx, sy});
  }
  for (int i = 0; i < n; ++i) {
    double t0 = a0 + i * step, t1 = t0 + step;
    // Control point distance along the tangent, as a share of r. A quarter turn gives 4/3 ·
    // tan(22.5°), about 0.5523, the constant drawEllipse() uses.
    double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    double x0 = cx + r * std::cos(t0), y0 = cy + r * std::sin(t0);
    double x1 = cx + r * std::cos(t1), y1 = cy + r * std::sin(t1);
    s.path.push_back({PathCmd::Cubic, x0 - k * r * std::sin(t0), y0 + k * r * std::cos(t0),
                      x1 + k * r * std::sin(t1), y1 - k * r * std::cos(t1), x1, y1});
  }
  penX_ = cx + r * std::cos(a1), penY_ = cy + r * std::sin(a1);
  touch();
}

bool Graphics::isEmpty() const {
  for (auto& s : shapes())
    if (s.path.size() > 1) return false;
  return true;
}

namespace {
// Walks a shape's outline as the hit tests see it: curves in straight steps. `move`
// starts a ring at a point, `line` goes on to one, `close` ends the ring where it began.
template <class Move, class Line, class Close>
void walkOutline(const Path& path, Move move, Line line, Close close) {
  // px, py is where the last command ended; sx, sy is where the current ring began.
  double px = 0, py = 0, sx = 0, sy = 0;
  bool ring = false;
  auto start = [&](double x, double y) {
    move(x, y);
    ring = true, sx = x, sy = y;
  };
  for (auto& c : path) {
    switch (c.kind) {
      case PathCmd::Move:
        start(c.x1, c.y1);
        px = c.x1, py = c.y1;
        break;
      case PathCmd::Line:
        // flatten() appends to its last ring, so a ring must exist before the first line.
        if (!ring) start(px, py);
        line(c.x1, c.y1);
        px = c.x1, py = c.y1;
        break;
      case PathCmd::Quad:
        if (!ring) start(px, py);
        for (int i = 1; i <= 12; ++i) {
          double t = i / 12.0, u = 1 - t;
          // px, py must stay at the curve's start until the loop is done. The last step has t = 1
          // and lands on the end point.
          line(u * u * px + 2 * u * t * c.x1 + t * t * c.x2, u * u * py + 2 * u * t * c.y1 + t * t * c.y2);
        }
        px = c.x2, py = c.y2;
        break;
      case PathCmd::Cubic:
        if (!ring) start(px, py);
        for (int i = 1; i <= 16; ++i) {
          double t = i / 16.0, u = 1 - t;
          line(u * u * u * px + 3 * u * u * t * c.x1 + 3 * u * t * t * c.x2 + t * t * t * c.x3,
               u * u * u * py + 3 * u * u * t * c.y1 + 3 * u * t * t * c.y2 + t * t * t * c.y3);
        }
        px = c.x3, py = c.y3;
        break;
      case PathCmd::Close:
        if (ring) {
          close(sx, sy);
          // Drawing may go on after Close without a Move, so a new ring starts at the same point.
          // If nothing follows, it keeps one point, which the hit tests pass over.
          start(sx, sy);
          px = sx, py = sy;
        }
        break;
    }
  }
}

struct Extent {
  // Starts inside out, so rect() can tell by r < l that no point was added.
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  void add(double x, double y) { l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y); }
  Rect rect(double half) const {
    return r >= l ? Rect{l - half, t - half, r - l + 2 * half, b - t + 2 * half} : Rect{};
  }
};
}  // namespace

void Graphics::flatten() const {
  // Only hitTest() needs the outlines. bounds() has its own flag and does not store them.
  if (!d_ || !d_->flatDirty) return;
  auto& flat = d_->flat;
  flat.clear();
  for (auto& s : d_->shapes) {
    Flat f;
    f.filled = s.filled;
    f.stroked = s.stroked;
    f.evenOdd = s.fill.evenOdd;
    f.strokeHalf = s.stroked ? s.stroke.width / 2 : 0;
    Extent e;
    walkOutline(
        s.path, [&](double x, double y) { f.rings.push_back({{x, y}}), e.add(x, y); },
        [&](double x, double y) { f.rings.back().push_back({x, y}), e.add(x, y); },
        [&](double x, double y) { f.rings.back().push_back({x, y}); });
    // The box includes half the stroke width, so hitTest() can reject by box without losing hits
    // on the stroke's outer half.
    f.box = e.rect(f.strokeHalf);
    flat.push_back(std::move(f));
  }
  d_->flatDirty = false;
}

Rect Graphics::bounds() const {
  if (!d_) return {};
  if (d_->boxDirty) {
    Rect box;
    for (auto& s : d_->shapes) {
      Extent e;
      auto add = [&](double x, double y) { e.add(x, y); };
      walkOutline(s.path, add, add, [](double, double) {});
      box = box.united(e.rect(s.stroked ? s.stroke.width / 2 : 0));
    }
    d_->box = box;
    d_->boxDirty = false;
  }
  return d_->box;
}

namespace {
double segDist2(Point p, Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // A segment of zero length is treated as the point a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  // Past either end the distance is taken to that end point. For a segment from 0, 0 to 10, 0 and
  // the point 13, 4, t drops from 1.3 to 1 and the result is 9 + 16 = 25.
  t = std::clamp(t, 0.0, 1.0);
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}
}  // namespace

bool Graphics::hitTest(double x, double y) const {
  flatten();
  if (!d_) return false;
  // Colour and alpha play no part: a fill with alpha 0 still takes hits.
  for (auto& f : d_->flat) {
    if (!f.box.contains(x, y)) continue;
    if (f.filled) {
      // Winding number over every ring; open rings are closed implicitly, as fills are.
      int winding = 0, crossings = 0;
      for (auto& ring : f.rings) {
        size_t n = ring.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
          Point a = ring[i], b = ring[(i + 1) % n];
          // One end counts as above at equality and the other does not, so a corner exactly at
          // height y is not counted twice. Horizontal edges drop out, which also keeps the
          // division below from dividing by zero.
          if ((a.y <= y) != (b.y <= y)) {
            double xi = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (xi > x) {
              ++crossings;
              winding += b.y > a.y ? 1 : -1;
            }
          }
        }
      }
      // Inside two nested rings drawn the same way both counts are 2: a hit by winding, a miss by
      // even-odd. Drawn in opposite directions, winding is 0 and misses too.
      if (f.evenOdd ? (crossings & 1) : winding != 0) return true;
    }
    if (f.stroked && f.strokeHalf > 0) {
      double h2 = f.strokeHalf * f.strokeHalf;
      // Unlike the fill, the stroke does not join the ends of an open ring. A closed ring has its
      // first point repeated by flatten(), so its last edge is tested as well.
      for (auto& ring : f.rings)
        for (size_t i = 1; i < ring.size(); ++i)
          if (segDist2({x, y}, ring[i - 1], ring[i]) <= h2) return true;
    }
  }
  return false;
}

}  // namespace mixora::engine
