// Frozen liquid: an opaque, white-blue block with crystal facets, trapped air and a
// frosted top, drawn once per shape into its own cached layer over the body.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>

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
  const uint32_t light = liquidart::mix(0xF2FAFF, color, 0.18), deep = liquidart::mix(0x9FCBEB, color, 0.3);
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
  const double span = std::max(liquidY, 1.0);
  platform::Fill body;
  body.kind = platform::Fill::Linear;
  body.x0 = liquidX, body.y0 = top;
  body.x1 = liquidX + n.x * span, body.y1 = top + n.y * span;
  body.stops = {{0, light, 0.93}, {0.25, liquidart::mix(light, deep, 0.4), 0.9}, {1, deep, 0.88}};
  g.beginGradientFill(body);
  outline(true);
  g.endFill();

  // Only what lies inside the block is drawn: the body is convex, so a segment whose
  // ends are both under the surface and on the screen stays inside.
  auto inside = [&](Point p, double margin) {
    return p.x > 0 && p.x < W && p.y < H && getSubmerged(p.x, p.y) < -margin;
  };
  Seq r(static_cast<uint32_t>(W * 31 + H));
  const double unit = W / 100;
  // Facet lines: long straight cracks at the angles ice grows along.
  for (int i = 0; i < 38; ++i) {
    Point a{r.range(0, W), top + r.range(0.05, 1.0) * span};
    double dir = (r.next() < 0.5 ? 60 : 120) * M_PI / 180 + r.range(-0.15, 0.15) + (r.next() < 0.3 ? M_PI / 2 : 0);
    double len = unit * r.range(6, 22);
    Point b{a.x + std::cos(dir) * len, a.y + std::sin(dir) * len};
    if (!inside(a, 2) || !inside(b, 2)) continue;
    g.lineStyle(r.range(0.6, 1.6) * unit / 7.5, 0xFFFFFF, r.range(0.25, 0.6));
    g.moveTo(a.x, a.y);
    g.lineTo(b.x, b.y);
    g.noLine();
  }
  // Six-armed crystals near the top, where freezing began.
  for (int i = 0; i < 9; ++i) {
    Point c{(i + r.range(0.1, 0.9)) / 9 * W, top + depth + r.range(0.04, 0.45) * span};
    double rr = unit * r.range(2.5, 6);
    if (!inside(c, rr)) continue;
    double a0 = r.range(0, M_PI / 3);
    g.lineStyle(unit * 0.22, 0xFFFFFF, 0.7);
    for (int k = 0; k < 6; ++k) {
      double a = a0 + k * M_PI / 3;
      Point e{c.x + std::cos(a) * rr, c.y + std::sin(a) * rr};
      g.moveTo(c.x, c.y);
      g.lineTo(e.x, e.y);
      for (double f : {0.45, 0.7}) {
        Point m{c.x + std::cos(a) * rr * f, c.y + std::sin(a) * rr * f};
        for (double side : {-1.0, 1.0}) {
          double b = a + side * M_PI / 4;
          g.moveTo(m.x, m.y);
          g.lineTo(m.x + std::cos(b) * rr * 0.3, m.y + std::sin(b) * rr * 0.3);
        }
      }
    }
    g.noLine();
  }
  // Trapped air: small white beads, denser towards the middle of the block.
  for (int i = 0; i < 60; ++i) {
    Point p{r.range(0, W), top + r.range(0.15, 0.95) * span};
    double rr = unit * r.range(0.25, 0.8);
    if (!inside(p, rr)) continue;
    g.beginFill(0xFFFFFF, r.range(0.35, 0.75));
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
