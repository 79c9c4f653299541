// Substance looks, drawn in neutral greys with white highlights: the tint of the
// substance's colour gives them their hue, the shading stays. Each look is built
// from its own small random sequence, so a frame always looks the same.
#include "art/material/MaterialArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "art/Draw.h"

namespace mixora::art {

namespace {

using platform::GradientStop;

struct Seq {
  uint32_t s;
  explicit Seq(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  double next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 16777216.0;
  }
  double range(double a, double b) { return a + (b - a) * next(); }
};

uint32_t grey(double v) {
  int c = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  return static_cast<uint32_t>((c << 16) | (c << 8) | c);
}

Point rot(Point p, double deg) {
  double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

void poly(Graphics& g, const std::vector<Point>& pts) {
  if (pts.empty()) return;
  g.moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) g.lineTo(pts[i].x, pts[i].y);
  g.closePath();
}

// A shaded face: a gradient from `dark` at a to `light` at b.
void face(Graphics& g, const std::vector<Point>& pts, Point a, Point b, double dark, double light,
          double alpha = 1) {
  brush(g, engine::linearGradient(a.x, a.y, b.x, b.y,
                                  {{0, grey(dark), alpha}, {1, grey(light), alpha}}));
  poly(g, pts);
}

void edges(Graphics& g, const std::vector<Point>& pts, double alpha, double width = 1.2) {
  pen(g, width, kWhite, alpha);
  poly(g, pts);
}

// Lighting: brighter for outlines that face the upper left.
double lit(double nx, double ny) {
  double l = (-0.55 * nx - 0.83 * ny);
  return 0.5 + 0.5 * l;
}

// A six-sided prism standing on `base`, leaning by `deg`, with a pointed tip.
void prism(Graphics& g, Point base, double deg, double len, double w, double tip) {
  const double xs[] = {-w / 2, -w / 6, w / 6, w / 2};
  const double shade[] = {0.42, 0.72, 0.95};
  auto at = [&](double x, double y) {
    Point p = rot({x, y}, deg);
    return Point{base.x + p.x, base.y + p.y};
  };
  Point top = at(0, -len - tip), foot = at(0, 0), head = at(0, -len);
  for (int i = 0; i < 3; ++i) {
    double s = shade[i];
    face(g, {at(xs[i], 0), at(xs[i + 1], 0), at(xs[i + 1], -len), at(xs[i], -len)}, foot, head,
         s * 0.55, s);
    face(g, {at(xs[i], -len), at(xs[i + 1], -len), top}, head, top, s * 0.9, std::min(1.0, s + 0.12));
  }
  std::vector<Point> outline = {at(xs[0], 0), at(xs[3], 0), at(xs[3], -len), top, at(xs[0], -len)};
  edges(g, outline, 0.28);
  pen(g, 1, kWhite, 0.3);
  for (int i = 1; i < 3; ++i) {
    Point a = at(xs[i], -len * 0.1), b = at(xs[i], -len);
    g.moveTo(a.x, a.y);
    g.lineTo(b.x, b.y);
    g.lineTo(top.x, top.y);
  }
  // A glint running up the lit face.
  pen(g, 1.6, kWhite, 0.65);
  Point a = at(w / 6 + w * 0.1, -len * 0.25), b = at(w / 6 + w * 0.1, -len * 0.85);
  g.moveTo(a.x, a.y);
  g.lineTo(b.x, b.y);
}

// A cluster of prisms growing from a common foot.
void crystalCluster(Graphics& g, Seq& r) {
  int n = 3 + static_cast<int>(r.next() * 3);
  struct P { double deg, len, w; };
  std::vector<P> ps;
  for (int i = 0; i < n; ++i) {
    double t = n == 1 ? 0.5 : static_cast<double>(i) / (n - 1);
    ps.push_back({(t - 0.5) * r.range(60, 95) + r.range(-8, 8), r.range(48, 80), r.range(15, 24)});
  }
  // Draw the shortest behind.
  std::vector<size_t> order(ps.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ps[a].len < ps[b].len; });
  glow(g, 0, 30, 44, 14, kWhite, 0.18);
  for (size_t i : order) {
    double dx = (ps[i].deg / 60) * 14;
    prism(g, {dx, 40}, ps[i].deg, ps[i].len * 0.82, ps[i].w, ps[i].w * 0.55);
  }
}

// An isometric cube around c, turned by deg.
void cube(Graphics& g, Point c, double s, double deg) {
  auto at = [&](double x, double y) {
    Point p = rot({x, y}, deg);
    return Point{c.x + p.x, c.y + p.y};
  };
  const double k = 0.87;
  Point t0 = at(0, -s), t1 = at(k * s, -s / 2), t2 = at(0, 0), t3 = at(-k * s, -s / 2);
  Point l2 = at(0, s), l3 = at(-k * s, s / 2), r3 = at(k * s, s / 2);
  face(g, {t0, t1, t2, t3}, t3, t1, 0.98, 0.8);
  face(g, {t3, t2, l2, l3}, t3, l2, 0.72, 0.5);
  face(g, {t2, t1, r3, l2}, t2, r3, 0.45, 0.28);
  edges(g, {t0, t1, r3, l2, l3, t3}, 0.3);
  pen(g, 1.4, kWhite, 0.6);
  g.moveTo(t3.x, t3.y);
  g.lineTo(t2.x, t2.y);
  g.lineTo(t1.x, t1.y);
  pen(g, 1, kWhite, 0.35);
  g.moveTo(t2.x, t2.y);
  g.lineTo(l2.x, l2.y);
  // A sparkle on the top face.
  Point sp = at(-k * s * 0.35, -s * 0.55);
  glow(g, sp.x, sp.y, s * 0.3, s * 0.3, kWhite, 0.7);
}

void cubeHeap(Graphics& g, Seq& r) {
  glow(g, 0, 34, 46, 12, kWhite, 0.16);
  int n = 2 + static_cast<int>(r.next() * 3);
  struct C { Point c; double s, deg; };
  std::vector<C> cs;
  for (int i = 0; i < n; ++i) {
    double s = r.range(18, 24) * (i == 0 ? 1.3 : 1);
    double x = (i == 0 ? r.range(-6, 6) : (i % 2 ? -1 : 1) * r.range(22, 30));
    double y = 42 - s - (i == 0 ? 0 : r.range(0, 8));
    cs.push_back({{x, y}, s, r.range(-14, 14)});
  }
  std::sort(cs.begin(), cs.end(), [](const C& a, const C& b) { return a.c.y < b.c.y; });
  for (auto& c : cs) cube(g, c.c, c.s, c.deg);
}

// A mound of fine powder: a soft heap speckled with grains.
void powder(Graphics& g, Seq& r) {
  double w = r.range(38, 46), h = r.range(46, 60), base = 38;
  glow(g, 0, base, w * 1.1, 10, kWhite, 0.16);
  double peak = r.range(-8, 8);
  brush(g, ellipseGradient(peak - 10, base - h * 0.75, w * 1.3, h * 1.3,
                           {{0, grey(0.96), 1}, {0.45, grey(0.72), 1}, {1, grey(0.35), 1}}));
  g.moveTo(-w, base);
  g.cubicTo(-w * 0.55, base - h * 0.35, peak - w * 0.3, base - h, peak, base - h);
  g.cubicTo(peak + w * 0.3, base - h, w * 0.55, base - h * 0.35, w, base);
  g.curveTo(0, base + 6, -w, base);
  g.closePath();
  // Grains over the heap, lighter on the lit side.
  for (int i = 0; i < 90; ++i) {
    double u = r.range(-1, 1);
    double top = base - h * std::pow(std::cos(u * M_PI / 2), 1.6);
    double x = peak * (1 - std::fabs(u)) + u * w * 0.92;
    double y = r.range(top + 2, base);
    double v = 0.45 + 0.5 * r.next() - 0.15 * u;
    brush(g, grey(v), r.range(0.5, 0.95));
    g.drawCircle(x, y, r.range(0.8, 2.2));
  }
  // A few loose grains on the floor.
  for (int i = 0; i < 10; ++i) {
    double side = r.next() < 0.5 ? -1 : 1;
    brush(g, grey(r.range(0.5, 0.85)), 0.8);
    g.drawCircle(side * r.range(w * 0.95, w * 1.2), base + r.range(-1, 2), r.range(0.8, 1.8));
  }
  pen(g, 1, kWhite, 0.25);
  g.moveTo(-w * 0.62, base - h * 0.42);
  g.cubicTo(-w * 0.4, base - h * 0.8, peak - w * 0.2, base - h * 0.98, peak, base - h);
}

void sphere(Graphics& g, double cx, double cy, double rr, double light) {
  brush(g, ellipseGradient(cx - rr * 0.35, cy - rr * 0.4, rr * 1.45, rr * 1.45,
                           {{0, grey(std::min(1.0, light + 0.2)), 1},
                            {0.45, grey(light * 0.75), 1},
                            {1, grey(light * 0.25), 1}}));
  g.drawCircle(cx, cy, rr);
  glow(g, cx - rr * 0.38, cy - rr * 0.42, rr * 0.38, rr * 0.3, kWhite, 0.8);
}

// Rounded pellets or beads piled up.
void pellets(Graphics& g, Seq& r) {
  glow(g, 0, 36, 46, 11, kWhite, 0.16);
  double rr = r.range(11, 13.5);
  int rows = 3;
  int perRow[] = {4, 3, 2};
  if (r.next() < 0.5) perRow[0] = 5, perRow[1] = 4, perRow[2] = 2, rr *= 0.85;
  for (int row = 0; row < rows; ++row) {
    int n = perRow[row];
    for (int i = 0; i < n; ++i) {
      double x = (i - (n - 1) / 2.0) * rr * 1.85 + r.range(-2, 2);
      double y = 42 - rr - row * rr * 1.6 + r.range(-1.5, 1.5);
      double s = rr * r.range(0.82, 1.08);
      // Oblong grains for some looks.
      sphere(g, x, y, s, r.range(0.72, 0.92));
    }
  }
}

// An irregular stone cut into facets that catch the light differently.
void facetedLump(Graphics& g, Seq& r) {
  glow(g, 0, 34, 46, 12, kWhite, 0.16);
  int n = 7 + static_cast<int>(r.next() * 3);
  std::vector<Point> ring;
  double rx = r.range(38, 46), ry = r.range(28, 36);
  double a0 = r.range(0, 2 * M_PI);
  for (int i = 0; i < n; ++i) {
    double a = a0 + 2 * M_PI * (i + r.range(-0.25, 0.25)) / n;
    double k = r.range(0.82, 1.05);
    ring.push_back({std::cos(a) * rx * k, std::sin(a) * ry * k + 4});
  }
  Point core{r.range(-10, 2), r.range(-8, 0)};
  for (int i = 0; i < n; ++i) {
    Point a = ring[i], b = ring[(i + 1) % n];
    double mx = (a.x + b.x) / 2 - core.x, my = (a.y + b.y) / 2 - core.y;
    double len = std::hypot(mx, my);
    double v = 0.25 + 0.7 * lit(mx / len, my / len);
    face(g, {core, a, b}, core, {(a.x + b.x) / 2, (a.y + b.y) / 2}, std::min(1.0, v + 0.1), v * 0.7);
  }
  pen(g, 1, kWhite, 0.16);
  for (int i = 0; i < n; ++i) {
    g.moveTo(core.x, core.y);
    g.lineTo(ring[i].x, ring[i].y);
  }
  edges(g, ring, 0.3);
  glow(g, core.x - 6, core.y - 4, 10, 7, kWhite, 0.6);
}

// Octahedral crystals (alum, spinel-like): four lit faces meeting at a girdle.
void octahedron(Graphics& g, Point c, double s, double deg, double squash) {
  auto at = [&](double x, double y) {
    Point p = rot({x, y}, deg);
    return Point{c.x + p.x, c.y + p.y};
  };
  Point top = at(0, -s), bot = at(0, s), l = at(-s * 0.78, 0), r = at(s * 0.78, 0),
        mid = at(s * 0.18 * squash, s * 0.08);
  face(g, {top, l, mid}, top, l, 0.98, 0.7);
  face(g, {top, mid, r}, top, r, 0.78, 0.5);
  face(g, {l, bot, mid}, l, bot, 0.55, 0.3);
  face(g, {mid, bot, r}, mid, r, 0.4, 0.2);
  edges(g, {top, r, bot, l}, 0.3);
  pen(g, 1.2, kWhite, 0.55);
  g.moveTo(l.x, l.y);
  g.lineTo(mid.x, mid.y);
  g.lineTo(r.x, r.y);
  pen(g, 1.2, kWhite, 0.4);
  g.moveTo(top.x, top.y);
  g.lineTo(mid.x, mid.y);
  g.lineTo(bot.x, bot.y);
  Point sp = at(-s * 0.28, -s * 0.45);
  glow(g, sp.x, sp.y, s * 0.22, s * 0.22, kWhite, 0.75);
}

void octahedra(Graphics& g, Seq& r) {
  glow(g, 0, 38, 46, 12, kWhite, 0.16);
  int n = 2 + static_cast<int>(r.next() * 2);
  struct O { Point c; double s, deg; };
  std::vector<O> os;
  os.push_back({{r.range(-6, 6), r.range(-2, 4)}, r.range(32, 38), r.range(-12, 12)});
  for (int i = 1; i < n; ++i) {
    double side = i % 2 ? -1 : 1;
    os.push_back({{side * r.range(24, 30), r.range(18, 24)}, r.range(16, 22), r.range(-30, 30)});
  }
  std::sort(os.begin(), os.end(), [](const O& a, const O& b) { return a.s < b.s; });
  for (auto& o : os) octahedron(g, o.c, o.s, o.deg, r.range(-1, 1));
}

using LookFn = void (*)(Graphics&, Seq&);
const LookFn kLooks[] = {crystalCluster, cubeHeap, powder, pellets, facetedLump, octahedra};

// A metal chunk: a cut nugget with banded reflections and a bright streak.
void metal(Graphics& g) {
  glow(g, 0, 36, 48, 12, kWhite, 0.18);
  std::vector<Point> top = {{-40, -6}, {-22, -24}, {18, -28}, {42, -12}, {22, 2}, {-18, 4}};
  std::vector<Point> front = {{-40, -6}, {-18, 4}, {-16, 34}, {-38, 22}};
  std::vector<Point> side = {{-18, 4}, {22, 2}, {42, -12}, {44, 18}, {26, 34}, {-16, 34}};
  brush(g, engine::linearGradient(-40, -28, 42, 4,
                                  {{0, grey(0.55), 1}, {0.3, grey(0.95), 1}, {0.45, grey(0.7), 1},
                                   {0.62, grey(1.0), 1}, {1, grey(0.5), 1}}));
  poly(g, top);
  brush(g, engine::linearGradient(-40, -6, -16, 34, {{0, grey(0.5), 1}, {1, grey(0.2), 1}}));
  poly(g, front);
  brush(g, engine::linearGradient(-18, 4, 44, 34,
                                  {{0, grey(0.42), 1}, {0.35, grey(0.72), 1}, {0.5, grey(0.38), 1},
                                   {0.8, grey(0.6), 1}, {1, grey(0.3), 1}}));
  poly(g, side);
  edges(g, {{-40, -6}, {-22, -24}, {18, -28}, {42, -12}, {44, 18}, {26, 34}, {-16, 34}, {-38, 22}},
        0.3);
  pen(g, 1.2, kWhite, 0.55);
  g.moveTo(-40, -6);
  g.lineTo(-18, 4);
  g.lineTo(22, 2);
  g.lineTo(42, -12);
  // Specular streak and a point of light on the top face.
  pen(g, 3, kWhite, 0.75);
  g.moveTo(-20, -16);
  g.lineTo(14, -20);
  glow(g, 10, -20, 12, 6, kWhite, 0.9);
  pen(g, 2, kWhite, 0.35);
  g.moveTo(0, 12);
  g.lineTo(6, 28);
}

// A molten bead of metal riding on water: a rounded drop, brighter than any solid,
// that mirrors the light above it in a broad band, the dark of the room round its
// waist and the water below, with a hard glint up on the left.
void moltenBead(Graphics& g) {
  const double rx = 38, ry = 33;
  brush(g, engine::linearGradient(0, -ry, 0, ry,
                                  {{0, grey(1.0), 1}, {0.22, grey(0.96), 1}, {0.42, grey(0.55), 1},
                                   {0.52, grey(0.22), 1}, {0.68, grey(0.5), 1}, {0.9, grey(0.82), 1},
                                   {1, grey(0.62), 1}}));
  g.drawEllipse(0, 0, rx, ry);
  // A bright rim where it curves away, and the hard light on top.
  brush(g, ellipseGradient(0, 0, rx, ry, {{0, kWhite, 0}, {0.8, kWhite, 0}, {0.95, kWhite, 0.35}, {1, kWhite, 0}}));
  g.drawEllipse(0, 0, rx, ry);
  glow(g, -13, -17, 15, 8, kWhite, 1);
  brush(g, kWhite, 0.95);
  g.drawEllipse(-13, -18, 7, 3.5);
  glow(g, 17, 14, 8, 4, kWhite, 0.45);
}

// A non-metal: a matte, rounded lump with pits, dull and grainy.
void nonMetal(Graphics& g) {
  glow(g, 0, 36, 48, 12, kWhite, 0.16);
  Seq r(351);
  std::vector<Point> ring;
  const int n = 16;
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    double k = 1 + 0.09 * std::sin(3 * a + 0.7) + r.range(-0.04, 0.04);
    ring.push_back({std::cos(a) * 42 * k, std::sin(a) * 32 * k + 4});
  }
  brush(g, ellipseGradient(-14, -12, 64, 56,
                           {{0, grey(0.92), 1}, {0.5, grey(0.62), 1}, {1, grey(0.22), 1}}));
  g.moveTo((ring[0].x + ring[n - 1].x) / 2, (ring[0].y + ring[n - 1].y) / 2);
  for (int i = 0; i < n; ++i) {
    Point nx = ring[(i + 1) % n];
    g.curveTo(ring[i].x, ring[i].y, (ring[i].x + nx.x) / 2, (ring[i].y + nx.y) / 2);
  }
  g.closePath();
  for (int i = 0; i < 4; ++i) {
    double a = r.range(0, 2 * M_PI), d = std::sqrt(r.next()) * 0.7;
    double x = std::cos(a) * 40 * d, y = std::sin(a) * 28 * d + 4, s = r.range(2.5, 5.5);
    brush(g, grey(0.15), 0.22);
    g.drawEllipse(x, y, s, s * 0.7);
    pen(g, 1, kWhite, 0.22);
    g.arc(x, y + 0.8, s, 0.2, M_PI - 0.2);
  }
  for (int i = 0; i < 40; ++i) {
    double a = r.range(0, 2 * M_PI), d = std::sqrt(r.next()) * 0.9;
    brush(g, grey(r.range(0.5, 1)), 0.35);
    g.drawCircle(std::cos(a) * 40 * d, std::sin(a) * 29 * d + 4, r.range(0.6, 1.3));
  }
  glow(g, -16, -12, 18, 12, kWhite, 0.35);
}

// A liquid drop: the white body takes the liquid's colour; the gloss stays white.
void drop(engine::Clip& clip, bool tile) {
  auto body = engine::make<engine::Node>("body");
  auto gloss = engine::make<engine::Node>("gloss");
  body->cacheAsImage = gloss->cacheAsImage = true;
  body->mouseEnabled = gloss->mouseEnabled = false;
  Graphics& b = body->graphics;
  Graphics& s = gloss->graphics;
  auto outline = [&](Graphics& g) {
    if (tile) {
      // A falling drop: a point at the top, round below.
      g.moveTo(0, -50);
      g.cubicTo(10, -30, 34, -6, 34, 14);
      g.cubicTo(34, 34, 18, 48, 0, 48);
      g.cubicTo(-18, 48, -34, 34, -34, 14);
      g.cubicTo(-34, -6, -10, -30, 0, -50);
      g.closePath();
    } else {
      g.drawEllipse(0, 2, 46, 44);
    }
  };
  double cy = tile ? 16 : 2, rr = tile ? 34 : 46;
  brush(b, ellipseGradient(-8, cy - 8, rr * 1.15, rr * 1.15,
                           {{0, kWhite, 0.72}, {0.7, kWhite, 0.92}, {1, kWhite, 1}}));
  outline(b);
  // Rim and highlights over the colour, so a clear liquid still reads as a drop.
  pen(s, 1.6, kWhite, 0.4);
  outline(s);
  brush(s, ellipseGradient(-rr * 0.38, cy - rr * 0.45, rr * 0.34, rr * 0.24,
                           {{0, kWhite, 0.95}, {0.6, kWhite, 0.5}, {1, kWhite, 0}}));
  s.drawEllipse(-rr * 0.38, cy - rr * 0.45, rr * 0.34, rr * 0.24);
  pen(s, 2.2, kWhite, 0.5);
  s.arc(0, cy, rr * 0.78, M_PI * 0.2, M_PI * 0.55);
  glow(s, rr * 0.3, cy + rr * 0.5, rr * 0.22, rr * 0.12, kWhite, 0.45);
  clip.addChild(body);
  clip.addChild(gloss);
}

// A soft cloud: a broad haze with a few brighter puffs inside it.
void cloud(Graphics& g, double alpha, bool clear) {
  brush(g, ellipseGradient(0, 4, 50, 40,
                           {{0, grey(0.92), alpha * 0.55}, {0.6, grey(0.85), alpha * 0.3},
                            {1, grey(0.8), 0}}));
  g.drawEllipse(0, 4, 50, 40);
  struct Puff { double x, y, r; };
  const Puff ps[] = {{-18, 8, 20}, {4, -6, 24}, {20, 10, 18}, {-2, 18, 16}, {-24, -8, 13}};
  for (const Puff& p : ps) {
    brush(g, ellipseGradient(p.x - p.r * 0.2, p.y - p.r * 0.25, p.r, p.r,
                             {{0, grey(1), alpha * 0.5}, {0.5, grey(0.95), alpha * 0.22},
                              {1, grey(0.9), 0}}));
    g.drawCircle(p.x, p.y, p.r);
  }
  if (clear) {
    // A colourless gas: a faint swirl and a few rising specks show the clear cloud.
    pen(g, 1.4, kWhite, 0.3);
    g.moveTo(-28, 14);
    g.cubicTo(-16, 0, 4, 22, 24, 4);
    pen(g, 1.1, kWhite, 0.22);
    g.arc(2, -2, 18, M_PI * 1.15, M_PI * 1.65);
    for (const Puff& p : {Puff{-14, -14, 2.6}, Puff{12, -22, 2}, Puff{26, -8, 2.3}, Puff{-30, 2, 1.8}}) {
      pen(g, 1, kWhite, 0.45);
      g.drawCircle(p.x, p.y, p.r);
    }
  }
}

// A block of wax: rounded, smooth and translucent, with a soft sheen and no facets.
void wax(Graphics& g) {
  glow(g, 0, 36, 46, 11, kWhite, 0.16);
  brush(g, ellipseGradient(-14, -16, 70, 60, {{0, grey(0.98), 0.95}, {0.55, grey(0.82), 0.9}, {1, grey(0.55), 0.9}}));
  g.drawRoundRect(-42, -22, 84, 58, 18);
  // The top face, lighter, and the light caught under the skin.
  brush(g, engine::linearGradient(0, -22, 0, -4, {{0, grey(1), 0.7}, {1, grey(0.9), 0}}));
  g.drawRoundRect(-38, -20, 76, 18, 10);
  glow(g, -16, -8, 18, 7, kWhite, 0.45);
  glow(g, 10, 18, 22, 10, kWhite, 0.18);
  pen(g, 1, kWhite, 0.22);
  g.drawRoundRect(-42, -22, 84, 58, 18);
}

// Thin flakes and scales lying over one another, catching the light on their faces.
void flakes(Graphics& g) {
  glow(g, 0, 36, 48, 11, kWhite, 0.16);
  Seq r(4711);
  for (int i = 0; i < 11; ++i) {
    double cx = r.range(-30, 30), cy = r.range(-12, 30), w = r.range(16, 26), h = r.range(7, 12);
    double deg = r.range(-40, 40);
    std::vector<Point> pts;
    for (int k = 0; k < 5; ++k) {
      double a = 2 * M_PI * k / 5 + r.range(-0.3, 0.3);
      Point p = rot({std::cos(a) * w * r.range(0.8, 1.1), std::sin(a) * h * r.range(0.8, 1.1)}, deg);
      pts.push_back({cx + p.x, cy + p.y});
    }
    double v = r.range(0.6, 1.0);
    face(g, pts, {cx - w, cy - h}, {cx + w, cy + h}, v, v * 0.7, 0.95);
    edges(g, pts, 0.4, 1);
  }
}

// A floc of fresh precipitate: fine grains clumped into a soft round heap, so that
// however the lump turns it reads as a settled powder rather than a crystal.
void precipitate(Graphics& g) {
  Seq r(3803);
  glow(g, 0, 4, 40, 36, kWhite, 0.14);
  for (int i = 0; i < 70; ++i) {
    double a = r.range(0, 2 * M_PI), d = std::sqrt(r.next());
    double x = std::cos(a) * 34 * d, y = std::sin(a) * 30 * d + 2;
    double rr = r.range(3.5, 7.5) * (1.15 - 0.4 * d);
    // Lit from the upper left, darker towards the lower right edge.
    sphere(g, x, y, rr, 0.78 + 0.2 * (-x - y) / 70 + r.range(-0.06, 0.06));
  }
}

}  // namespace

namespace {
// Draws the picture of a look other than a liquid's into g.
void paintLook(Graphics& g, int frame) {
  if (frame >= 1 && frame <= 30) {
    Seq r(static_cast<uint32_t>(frame));
    kLooks[(frame - 1) % 6](g, r);
  } else if (frame == 32) {
    cloud(g, 1, false);
  } else if (frame == 36) {
    cloud(g, 0.35, true);
  } else if (frame == 34) {
    metal(g);
  } else if (frame == 35) {
    nonMetal(g);
  } else if (frame == 38) {
    precipitate(g);
  } else if (frame == 39) {
    wax(g);
  } else if (frame == 40) {
    flakes(g);
  } else if (frame == 41) {
    moltenBead(g);
  }
}

// A look is the same picture wherever it shows, so every lump and tile of one look
// holds the one set of commands, drawn once.
const Graphics& sharedLook(int frame) {
  static std::array<std::unique_ptr<Graphics>, kMaterialFrames + 1> looks;
  auto& g = looks[static_cast<size_t>(frame)];
  if (!g) {
    g = std::make_unique<Graphics>();
    paintLook(*g, frame);
  }
  return *g;
}
}  // namespace

void paintMaterial(engine::Clip& clip, int frame) {
  clip.graphics.clear();
  clip.removeChildren();
  if (frame == 31 || frame == 37) {
    drop(clip, frame == 31);
    return;
  }
  auto pic = engine::make<engine::Node>("pic");
  pic->cacheAsImage = true;
  pic->mouseEnabled = false;
  if (frame >= 1 && frame <= kMaterialFrames) pic->graphics.share(sharedLook(frame));
  clip.addChild(pic);
}

void paintGasPuff(engine::Clip& clip, int f) {
  clip.graphics.clear();
  clip.removeChildren();
  if (f > 10) return;
  auto pic = engine::make<engine::Node>("puff");
  pic->mouseEnabled = false;
  double t = (f - 1) / 9.0;
  double a = t < 0.3 ? 0.4 + 2 * t : 1 - (t - 0.3) / 0.7 * 0.9;
  cloud(pic->graphics, 0.8 * a, false);
  pic->scaleX = pic->scaleY = 0.35 + 0.65 * std::sqrt(t);
  clip.addChild(pic);
}

}  // namespace mixora::art
