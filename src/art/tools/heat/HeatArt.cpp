#include "art/tools/heat/HeatArt.h"

#include <algorithm>
#include <cmath>

#include "art/Draw.h"

namespace mixora::art::tools {

using engine::Graphics;
using engine::make;
using engine::Node;
using engine::NodePtr;

namespace {

constexpr uint32_t kBody = 0x15181D;
constexpr uint32_t kBodyLow = 0x0B0D10;
constexpr uint32_t kFlame = 0xFF8A2A;
constexpr uint32_t kFlameCore = 0xFFD9A0;
constexpr uint32_t kIce = 0x6CCBFF;
constexpr uint32_t kIceLight = 0xCFF3FF;

NodePtr piece(const char* name) {
  auto n = make<Node>(name);
  n->mouseEnabled = n->mouseChildren = false;
  n->cacheAsImage = true;  // drawn once, only its opacity changes
  return n;
}

// The housing both strips share: a dark rounded body with a white outline and a
// light grey rim along its top; returns nothing, draws into g.
void housing(Graphics& g, double w, double h, double top) {
  double x0 = 0.04 * w, x1 = 0.96 * w, y1 = -0.05 * h, r = 0.14 * h;
  brush(g, engine::linearGradient(0, top, 0, y1, {{0, kBody, 1}, {1, kBodyLow, 1}}));
  g.drawRoundRect(x0, top, x1 - x0, y1 - top, r);
  g.endFill();
  pen(g, std::max(1.5, 0.028 * h), kWhite, 0.82);
  g.drawRoundRect(x0, top, x1 - x0, y1 - top, r);
  pen(g, std::max(1.0, 0.014 * h), kMist, 0.45);
  g.moveTo(x0 + r, top + 0.09 * h);
  g.lineTo(x1 - r, top + 0.09 * h);
  // Feet at both ends.
  pen(g, std::max(1.5, 0.028 * h), kWhite, 0.7);
  for (double fx : {0.09 * w, 0.91 * w}) {
    g.moveTo(fx - 0.03 * w, -0.015 * h);
    g.lineTo(fx + 0.03 * w, -0.015 * h);
  }
}

void snowflake(Graphics& g, double cx, double cy, double r, uint32_t c, double a, double width) {
  pen(g, width, c, a);
  for (int k = 0; k < 6; ++k) {
    double t = k * M_PI / 3 + M_PI / 6;
    double ex = cx + r * std::cos(t), ey = cy + r * std::sin(t);
    g.moveTo(cx, cy);
    g.lineTo(ex, ey);
    // Two small barbs on each arm.
    double mx = cx + 0.6 * r * std::cos(t), my = cy + 0.6 * r * std::sin(t);
    for (double s : {-1.0, 1.0}) {
      double u = t + s * 0.7;
      g.moveTo(mx, my);
      g.lineTo(mx + 0.3 * r * std::cos(u), my + 0.3 * r * std::sin(u));
    }
  }
}

// Burner ports: the x of each slot along the rail.
template <class F>
void eachPort(double w, F f) {
  const int n = 26;
  for (int i = 0; i < n; ++i) f(0.12 * w + (0.76 * w) * i / (n - 1), i);
}

}  // namespace

NodePtr makeBurnerLine(double w, double h) {
  auto n = piece("burnerLine");
  Graphics& g = n->graphics;
  double top = -0.42 * h;
  housing(g, w, h, top);
  // The rail with its ports.
  double ry0 = -0.56 * h, ry1 = top;
  brush(g, kBody);
  g.drawRoundRect(0.09 * w, ry0, 0.82 * w, ry1 - ry0, 0.05 * h);
  g.endFill();
  pen(g, std::max(1.5, 0.024 * h), kWhite, 0.78);
  g.drawRoundRect(0.09 * w, ry0, 0.82 * w, ry1 - ry0, 0.05 * h);
  eachPort(w, [&](double px, int) {
    brush(g, kMist, 0.55);
    g.drawRoundRect(px - 0.004 * w, ry0 + 0.035 * h, 0.008 * w, 0.05 * h, 0.004 * w);
    g.endFill();
  });
  // Vents on the body and the knob at the right end.
  pen(g, std::max(1.0, 0.016 * h), kMist, 0.4);
  for (int i = 0; i < 14; ++i) {
    double vx = 0.16 * w + i * 0.03 * w;
    g.moveTo(vx, -0.32 * h);
    g.lineTo(vx, -0.15 * h);
  }
  double kx = 0.84 * w, ky = -0.235 * h, kr = 0.1 * h;
  pen(g, std::max(1.5, 0.026 * h), kWhite, 0.85);
  g.drawCircle(kx, ky, kr);
  g.moveTo(kx, ky);
  g.lineTo(kx + kr * 0.75 * std::cos(-2.2), ky + kr * 0.75 * std::sin(-2.2));
  pen(g, std::max(1.0, 0.016 * h), kMist, 0.5);
  g.drawCircle(kx - 0.07 * w, ky, 0.035 * h);
  return n;
}

NodePtr makeBurnerLight(double w, double h) {
  auto n = piece("burnerLight");
  Graphics& g = n->graphics;
  double ry0 = -0.56 * h;
  // The warm haze over the whole rail, then a tongue of fire over each port.
  glow(g, 0.5 * w, ry0, 0.52 * w, 0.95 * h, kFlame, 0.55);
  glow(g, 0.5 * w, ry0 + 0.05 * h, 0.44 * w, 0.22 * h, 0xFFB060, 0.35);
  eachPort(w, [&](double px, int i) {
    double tall = 0.26 * h * (0.85 + 0.3 * std::fabs(std::sin(i * 2.3)));
    glow(g, px, ry0 - tall * 0.45, 0.018 * w, tall * 0.75, kFlame, 0.75);
    glow(g, px, ry0 - tall * 0.2, 0.008 * w, tall * 0.4, kFlameCore, 0.95);
    glow(g, px, ry0 + 0.01 * h, 0.006 * w, 0.05 * h, 0x7FB8FF, 0.8);  // the blue foot of a gas flame
  });
  // The rail glows along its edge, the knob's lamp is lit.
  pen(g, std::max(1.5, 0.03 * h), 0xFFA552, 0.9);
  g.drawRoundRect(0.09 * w, ry0, 0.82 * w, 0.14 * h, 0.05 * h);
  glow(g, 0.77 * w, -0.235 * h, 0.09 * h, 0.09 * h, kFlame, 0.9);
  brush(g, 0xFFC080, 1);
  g.drawCircle(0.77 * w, -0.235 * h, 0.03 * h);
  g.endFill();
  return n;
}

NodePtr makeCoolerLine(double w, double h) {
  auto n = piece("coolerLine");
  Graphics& g = n->graphics;
  double top = -0.5 * h;
  housing(g, w, h, top);
  // Cooling fins along the top.
  pen(g, std::max(1.2, 0.02 * h), kWhite, 0.6);
  for (int i = 0; i < 40; ++i) {
    double fx = 0.08 * w + i * (0.84 * w) / 39;
    g.moveTo(fx, top);
    g.lineTo(fx, top - 0.07 * h);
  }
  // A coil winding through the plate.
  pen(g, std::max(1.2, 0.02 * h), kMist, 0.55);
  double cy0 = -0.38 * h, cy1 = -0.14 * h;
  const int loops = 11;
  double x0 = 0.1 * w, step = 0.64 * w / loops;
  g.moveTo(x0, cy0);
  for (int i = 0; i < loops; ++i) {
    double xa = x0 + i * step, ya = i % 2 ? cy0 : cy1;
    g.lineTo(xa, ya);
    g.curveTo(xa + step / 2, ya + (i % 2 ? -0.06 * h : 0.06 * h), xa + step, ya);
  }
  snowflake(g, 0.85 * w, -0.26 * h, 0.1 * h, kWhite, 0.85, std::max(1.2, 0.02 * h));
  return n;
}

NodePtr makeCoolerLight(double w, double h) {
  auto n = piece("coolerLight");
  Graphics& g = n->graphics;
  double top = -0.5 * h;
  // Cold haze rising off the plate, brightest along its top edge.
  glow(g, 0.5 * w, top, 0.52 * w, 0.95 * h, kIce, 0.5);
  glow(g, 0.5 * w, top - 0.02 * h, 0.46 * w, 0.18 * h, kIceLight, 0.3);
  pen(g, std::max(1.5, 0.03 * h), kIceLight, 0.9);
  for (int i = 0; i < 40; ++i) {
    double fx = 0.08 * w + i * (0.84 * w) / 39;
    g.moveTo(fx, top);
    g.lineTo(fx, top - 0.07 * h);
  }
  // Frost crystals along the fins, sized and placed irregularly but the same each time.
  for (int i = 0; i < 18; ++i) {
    double u = std::fmod(i * 0.618034, 1.0);
    double cx = 0.08 * w + 0.84 * w * (i + 0.5) / 18 + (u - 0.5) * 0.02 * w;
    double cy = top - 0.1 * h - u * 0.16 * h;
    double r = (0.045 + 0.04 * u) * h;
    glow(g, cx, cy, r * 1.8, r * 1.8, kIce, 0.35);
    snowflake(g, cx, cy, r, kIceLight, 0.9, std::max(1.0, 0.014 * h));
  }
  pen(g, std::max(1.5, 0.026 * h), 0x9FE6FF, 0.85);
  double cy0 = -0.38 * h, cy1 = -0.14 * h;
  const int loops = 11;
  double x0 = 0.1 * w, step = 0.64 * w / loops;
  g.moveTo(x0, cy0);
  for (int i = 0; i < loops; ++i) {
    double xa = x0 + i * step, ya = i % 2 ? cy0 : cy1;
    g.lineTo(xa, ya);
    g.curveTo(xa + step / 2, ya + (i % 2 ? -0.06 * h : 0.06 * h), xa + step, ya);
  }
  glow(g, 0.85 * w, -0.26 * h, 0.16 * h, 0.16 * h, kIce, 0.7);
  return n;
}

NodePtr makeFlameGlow(double r) {
  auto n = piece("flameGlow");
  glow(n->graphics, 0, 0, r, r * 1.25, 0xFF7A26, 0.55);
  glow(n->graphics, 0, r * 0.15, r * 0.45, r * 0.55, 0xFFC070, 0.5);
  return n;
}

}  // namespace mixora::art::tools
