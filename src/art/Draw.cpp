/*
 * Supplies two families of drawing steps: style setters and soft fills that act on a Graphics at
 * once, and polylines built point by point as plain data. The add functions append to a Poly,
 * placed returns a turned and moved copy, and drawPoly or tracePoly finally sends the points out
 * as line segments. Those two set no style, so pen or brush has to come first.
 */
#include "art/Draw.h"

#include <algorithm>
#include <cmath>

namespace mixora::art {

double clamp01(double t) { return std::clamp(t, 0.0, 1.0); }
double smooth(double t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}
// The limits a and b must differ, since their distance is the divisor. For example ramp(3, 2, 6)
// eases 0.25 to about 0.156.
double ramp(double t, double a, double b) { return smooth((t - a) / (b - a)); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }

void pen(Graphics& g, double width, uint32_t color, double alpha) {
  g.endFill();
  g.lineStyle(width, color, alpha);
}

void brush(Graphics& g, uint32_t color, double alpha) {
  g.noLine();
  g.beginFill(color, alpha);
}

void brush(Graphics& g, const engine::Fill& f) {
  g.noLine();
  g.beginGradientFill(f);
}

engine::Fill ellipseGradient(double cx, double cy, double rx, double ry,
                             std::vector<platform::GradientStop> stops) {
  engine::Fill f = engine::radialGradient(0, 0, 1, std::move(stops));
  // The scale acts first, turning the unit circle into the ellipse, and the move follows; in the
  // other order the centre would be scaled too.
  f.matrix = platform::Matrix::translate(cx, cy) * platform::Matrix::scale(rx, ry);
  return f;
}

void glow(Graphics& g, double cx, double cy, double rx, double ry, uint32_t color, double alpha) {
  // Returns before any style is set, so the brush or pen in use stays current.
  if (alpha <= 0) return;
  brush(g, ellipseGradient(cx, cy, rx, ry,
                           {{0, color, alpha}, {0.35, color, alpha * 0.45}, {0.7, color, alpha * 0.12},
                            {1, color, 0}}));
  g.drawEllipse(cx, cy, rx, ry);
}

void hitSquare(Graphics& g, double half) { hitRect(g, -half, -half, 2 * half, 2 * half); }

void hitRect(Graphics& g, double x, double y, double w, double h) {
  brush(g, kWhite, 0);
  g.drawRect(x, y, w, h);
}

void addArc(Poly& p, double cx, double cy, double r, double a0, double a1, int n) {
  for (int i = 0; i <= n; ++i) {
    double a = a0 + (a1 - a0) * i / n;
    Point q{cx + r * std::cos(a), cy + r * std::sin(a)};
    // Drops a first point that coincides with the last one, so joined arcs leave no zero-length
    // segment.
    if (i == 0 && !p.empty() && std::hypot(q.x - p.back().x, q.y - p.back().y) < 1e-9) continue;
    p.push_back(q);
  }
}

void addLine(Poly& p, double x, double y, int n) {
  // Copied because push_back changes back() and may move the storage. The polyline must already
  // hold a start point; addQuad needs the same.
  Point s = p.back();
  for (int i = 1; i <= n; ++i) p.push_back({lerp(s.x, x, double(i) / n), lerp(s.y, y, double(i) / n)});
}

void addQuad(Poly& p, double cx, double cy, double x, double y, int n) {
  Point s = p.back();
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    p.push_back({u * u * s.x + 2 * u * t * cx + t * t * x, u * u * s.y + 2 * u * t * cy + t * t * y});
  }
}

namespace {
double polyLength(const Poly& p) {
  double total = 0;
  for (size_t i = 1; i < p.size(); ++i) total += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return total;
}
}  // namespace

void tracePoly(Graphics& g, const Poly& p, double fraction) {
  if (p.size() < 2 || fraction <= 0) return;
  // The length still to be drawn, used up segment by segment. For (0,0), (10,0), (10,10) at 0.75
  // it starts at 15, the first segment leaves 5, and the line ends halfway down the second, at
  // (10,5).
  double left = polyLength(p) * clamp01(fraction);
  g.moveTo(p[0].x, p[0].y);
  for (size_t i = 1; i < p.size(); ++i) {
    double d = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    if (d >= left) {
      double t = d > 0 ? left / d : 0;
      g.lineTo(lerp(p[i - 1].x, p[i].x, t), lerp(p[i - 1].y, p[i].y, t));
      return;
    }
    g.lineTo(p[i].x, p[i].y);
    left -= d;
  }
}

Point pointAlong(const Poly& p, double fraction) {
  if (p.empty()) return {};
  double left = polyLength(p) * clamp01(fraction);
  for (size_t i = 1; i < p.size(); ++i) {
    double d = std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
    if (d >= left) {
      double t = d > 0 ? left / d : 0;
      return {lerp(p[i - 1].x, p[i].x, t), lerp(p[i - 1].y, p[i].y, t)};
    }
    left -= d;
  }
  // Reached by a single point, or when rounding leaves a trace of length after the last segment.
  return p.back();
}

std::shared_ptr<engine::Text> label(const std::string& text, double size, double y, double width,
                                    uint32_t color, bool bold, double letterSpacing) {
  auto t = engine::make<engine::Text>();
  t->setSize(size);
  t->setColor(color);
  t->setBold(bold);
  t->setLetterSpacing(letterSpacing);
  t->setMultiline(false);
  t->setAlign(platform::TextBlock::Center);
  // A fixed box wider than the line: a box cut to the measured width can wrap.
  t->setFieldSize(width, 0);
  t->setText(text);
  // The height is known only once the text is set, so the box gets it here, before y is worked out
  // from it.
  t->setFieldSize(width, t->textHeight());
  t->x = -width / 2;
  t->y = y - t->textHeight() / 2;
  t->mouseEnabled = false;
  return t;
}

}  // namespace mixora::art

namespace mixora::art {

// Runs clockwise on screen from the top right corner; the straight sides are just the gaps between
// arcs. The top side stays open until drawPoly closes it. Keep r within half the shorter side.
Poly roundRectPoly(double w, double h, double r) {
  Poly p;
  double x = w / 2 - r, y = h / 2 - r;
  addArc(p, x, -y, r, -M_PI / 2, 0, 8);
  addArc(p, x, y, r, 0, M_PI / 2, 8);
  addArc(p, -x, y, r, M_PI / 2, M_PI, 8);
  addArc(p, -x, -y, r, M_PI, 1.5 * M_PI, 8);
  return p;
}

Poly placed(const Poly& p, double x, double y, double deg) {
  double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  Poly out;
  out.reserve(p.size());
  for (const Point& q : p) out.push_back({x + c * q.x - s * q.y, y + s * q.x + c * q.y});
  return out;
}

void drawPoly(Graphics& g, const Poly& p, bool close) {
  if (p.empty()) return;
  g.moveTo(p[0].x, p[0].y);
  for (size_t i = 1; i < p.size(); ++i) g.lineTo(p[i].x, p[i].y);
  if (close) g.closePath();
}

}  // namespace mixora::art
