// Frozen liquid: a block clear at its top and walls and milky white in its core, with
// cracks, streaks of trapped air and a frosted top, drawn once per shape into its own
// cached layer over the body.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <vector>

#include "app/Window.h"
#include "liquid/Liquid.h"
#include "liquid/LiquidParticles.h"

namespace mixora {

using platform::Point;

namespace {
struct Seq {
  uint32_t s;
  explicit Seq(uint32_t seed) : s(seed * 2654435761u + 7u) {}
  double next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 16777216.0;
  }
  double range(double a, double b) { return a + (b - a) * next(); }
};
}  // namespace

void Liquid::drawIce() {
  if (!Ice) return;
  Ice->visible = isFrozen && realVolume > 0;
  if (!Ice->visible) {
    iceKey_ = {};
    return;
  }
  const double W = Window::W, H = Window::H;
  const std::array<double, 5> key{liquidX, liquidY, angle, depth, static_cast<double>(color)};
  if (key == iceKey_) return;
  iceKey_ = key;
  engine::Graphics& g = Ice->graphics;
  g.clear();
  const double top = H - liquidY;
  // Ice of a coloured liquid keeps a little of its colour.
  const uint32_t light = liquidart::mix(0xE6F4FF, color, 0.18), deep = liquidart::mix(0x9FCBEB, color, 0.3);
  auto outline = [&](bool moveFirst) {
    Point s = halfEllipse(g, liquidX, top, liquidWidth, depth, true, moveFirst);
    // The body's corners, as the body takes them.
    const bool below = angle < -M_PI / 2, above = angle > M_PI / 2;
    Point c[3];
    if (below) c[0] = {0, 0}, c[1] = {W, 0}, c[2] = {W, H};
    else if (angle < 0) c[0] = {W, 0}, c[1] = {W, H}, c[2] = {0, H};
    else if (above) c[0] = {W, 0}, c[1] = {0, 0}, c[2] = {0, H};
    else c[0] = {0, 0}, c[1] = {0, H}, c[2] = {W, H};
    for (auto& k : c) g.lineTo(k.x, k.y);
    g.lineTo(s.x, s.y);
  };
  const Point n{-std::sin(angle), std::cos(angle)};  // into the ice
  const Point t{std::cos(angle), std::sin(angle)};    // along the surface
  const double span = std::max(liquidY, 1.0);
  // Clear near the top and the walls, where it froze first and slowly; milky white in
  // the core, where the last water froze round the air it held.
  platform::Fill body;
  body.kind = platform::Fill::Linear;
  body.x0 = liquidX, body.y0 = top;
  body.x1 = liquidX + n.x * span, body.y1 = top + n.y * span;
  body.stops = {{0, light, 0.45}, {0.3, liquidart::mix(light, deep, 0.3), 0.5}, {1, deep, 0.6}};
  g.beginGradientFill(body);
  outline(true);
  g.endFill();
  const Point core{liquidX + n.x * span * 0.55, top + n.y * span * 0.55};
  const double coreR = std::max(std::min(W * 0.42, span * 0.7), 1.0);
  platform::Fill milk;
  milk.kind = platform::Fill::Radial;
  milk.x0 = milk.x1 = core.x, milk.y0 = milk.y1 = core.y;
  milk.r = coreR;
  milk.stops = {{0, 0xFFFFFF, 0.75}, {0.45, liquidart::mix(0xFFFFFF, light, 0.5), 0.5}, {1, light, 0}};
  g.beginGradientFill(milk);
  outline(true);
  g.endFill();

  // Only what lies inside the block is drawn: the body is convex, so a segment whose
  // ends are both under the surface and on the screen stays inside.
  auto inside = [&](Point p, double margin) {
    return p.x > 0 && p.x < W && p.y < H && getSubmerged(p.x, p.y) < -margin;
  };
  Seq r(static_cast<uint32_t>(W * 31 + H));
  const double unit = W / 100;
  // Cracks: a few jagged lines, bright where they catch the light with a faint shadow
  // beside them, running in from the walls and through the core.
  for (int i = 0; i < 14; ++i) {
    Point p{r.range(0.05, 0.95) * W, top + r.range(0.15, 0.9) * span};
    double dir = r.range(0, 2 * M_PI);
    const int segs = 3 + static_cast<int>(r.next() * 4);
    std::vector<Point> pts{p};
    for (int k = 0; k < segs; ++k) {
      dir += r.range(-0.7, 0.7);
      const double len = unit * r.range(2.5, 7);
      p = {p.x + std::cos(dir) * len, p.y + std::sin(dir) * len};
      if (!inside(p, 2)) break;
      pts.push_back(p);
    }
    if (pts.size() < 3 || !inside(pts.front(), 2)) continue;
    const double w = unit * r.range(0.1, 0.22);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) g.lineStyle(w * 3, 0x6E8FA8, 0.18);
      else g.lineStyle(w, 0xFFFFFF, r.range(0.55, 0.85));
      g.moveTo(pts[0].x + (pass ? 0 : w), pts[0].y + (pass ? 0 : w));
      for (size_t k = 1; k < pts.size(); ++k) g.lineTo(pts[k].x + (pass ? 0 : w), pts[k].y + (pass ? 0 : w));
      g.noLine();
    }
  }
  // Trapped air: streaks of small bubbles, long ones drawn out along the way the ice
  // grew (down from the top), thickest in the milky core.
  for (int i = 0; i < 22; ++i) {
    const double u = r.next(), v = r.next();
    Point p{core.x + (u - 0.5) * coreR * 1.6 * t.x, core.y + (v - 0.5) * coreR * 1.3};
    p.x += (r.next() - 0.5) * coreR * 0.6;
    const int beads = 3 + static_cast<int>(r.next() * 6);
    double rr = unit * r.range(0.2, 0.55);
    for (int k = 0; k < beads; ++k) {
      const Point q{p.x + n.x * k * rr * 3, p.y + n.y * k * rr * 3};
      if (!inside(q, rr * 2)) continue;
      g.beginFill(0xFFFFFF, r.range(0.3, 0.7));
      g.drawEllipse(q.x, q.y, rr * 0.8, rr * 1.6);
      g.endFill();
      rr *= r.range(0.8, 1.05);
    }
  }
  for (int i = 0; i < 40; ++i) {
    Point p{r.range(0, W), top + r.range(0.1, 0.95) * span};
    const double rr = unit * r.range(0.12, 0.35);
    if (!inside(p, rr)) continue;
    g.beginFill(0xFFFFFF, r.range(0.3, 0.6));
    g.drawCircle(p.x, p.y, rr);
    g.endFill();
  }
  // The frosted top: the surface ellipse white, with a rim of rime.
  const double d = std::max(depth, 2.0);
  g.beginFill(0xFFFFFF, 0.55);
  halfEllipse(g, liquidX, top, liquidWidth, d, true, true);
  halfEllipse(g, liquidX, top, liquidWidth, d, false, false);
  g.endFill();
  platform::Fill rime;
  rime.kind = platform::Fill::Linear;
  rime.x0 = liquidX, rime.y0 = top;
  rime.x1 = liquidX + n.x * H * 0.05, rime.y1 = top + n.y * H * 0.05;
  rime.stops = {{0, 0xFFFFFF, 0.7}, {1, 0xFFFFFF, 0}};
  g.beginGradientFill(rime);
  outline(true);
  g.endFill();
}

}  // namespace mixora
