#include "art/effects/EffectArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/Draw.h"

namespace mixora::art::effects {

using engine::Graphics;
using platform::GradientStop;

uint32_t tinted(uint32_t v, const Tint& t) {
  if (t.amount <= 0) return v;
  double k = std::min(t.amount, 1.0);
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double a = (v >> shift) & 0xFF, c = (t.color >> shift) & 0xFF;
    auto ch = static_cast<uint32_t>(std::lround((1 - k) * a + k * c));
    out |= std::min<uint32_t>(ch, 255) << shift;
  }
  return out;
}

double Wobble::next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return (s_ >> 8) / 16777216.0;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A soft ellipse: colour c at the centre at opacity a, gone at the rim.
void blob(Graphics& g, double x, double y, double rx, double ry, uint32_t c, double a) {
  if (a <= 0.002 || rx <= 0 || ry <= 0) return;
  brush(g, ellipseGradient(x, y, rx, ry,
                           {{0, c, a}, {0.4, c, a * 0.72}, {0.72, c, a * 0.26}, {1, c, 0}}));
  g.drawEllipse(x, y, rx, ry);
}

// A flame blob: a hot centre going through the warm colour to nothing.
void fire(Graphics& g, double x, double y, double rx, double ry, double a, uint32_t hot = 0xFFF4D6,
          uint32_t warm = 0xFFA53A, uint32_t edge = 0xFF4A12) {
  if (a <= 0.002 || rx <= 0 || ry <= 0) return;
  brush(g, ellipseGradient(x, y, rx, ry,
                           {{0, hot, a}, {0.3, warm, a * 0.85}, {0.68, edge, a * 0.35}, {1, edge, 0}}));
  g.drawEllipse(x, y, rx, ry);
}

void box(Graphics& g) { hitSquare(g, kPieceSize / 2); }

}  // namespace

void drawSmokePuff(Graphics& g, uint32_t seed, const Tint& t) {
  Wobble w(seed);
  g.clear();
  // A wide faint skirt, lobes of different greys around it, a denser middle.
  blob(g, 0, 0, 19.5, 18.5, tinted(0xD8DEE5, t), 0.42);
  int n = 5 + static_cast<int>(w.next() * 3);
  double turn = w.next() * 2 * kPi;
  for (int i = 0; i < n; ++i) {
    double ang = turn + (i + 0.35 * w.next()) * 2 * kPi / n;
    double d = 4 + 5 * w.next(), r = 6 + 5 * w.next();
    uint32_t grey = 0xC6CED6 + 0x010101 * static_cast<uint32_t>(w.next() * 0x26);
    blob(g, std::cos(ang) * d, std::sin(ang) * d, r * (1 + 0.15 * w.next()), r, tinted(grey, t),
         0.3 + 0.25 * w.next());
  }
  // Thin wisps torn off at the rim keep the outline from looking round.
  int wisps = 3 + static_cast<int>(w.next() * 3);
  for (int i = 0; i < wisps; ++i) {
    double ang = w.next() * 2 * kPi, d = 11 + 5 * w.next(), r = 3.5 + 3 * w.next();
    blob(g, std::cos(ang) * d, std::sin(ang) * d, r * 1.6, r, tinted(0xD0D7DE, t),
         0.18 + 0.14 * w.next());
  }
  blob(g, w.next() * 3 - 1.5, w.next() * 3 - 1.5, 10, 9, tinted(0xEEF1F4, t), 0.55);
}

void drawSpark(Graphics& g, const Tint& t) {
  g.clear();
  double h = kSparkSize / 2;
  brush(g, ellipseGradient(0, 0, h, h,
                           {{0, tinted(0xFFD27A, t), 0.8}, {0.4, tinted(0xFF9C3C, t), 0.35},
                            {1, tinted(0xFF7020, t), 0}}));
  g.drawCircle(0, 0, h);
  // Four rays, the long pair across, the short pair on the diagonals.
  uint32_t ray = tinted(0xFFF6E0, t);
  auto rays = [&](double len, double thick, double deg) {
    double c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    for (int k = 0; k < 2; ++k) {
      double ux = k ? -s : c, uy = k ? c : s;  // along, then across
      brush(g, ray, 0.85);
      g.moveTo(-ux * len, -uy * len);
      g.lineTo(-uy * thick, ux * thick);
      g.lineTo(ux * len, uy * len);
      g.lineTo(uy * thick, -ux * thick);
      g.closePath();
    }
  };
  rays(h * 0.96, 0.42, 0);
  rays(h * 0.5, 0.3, 45);
  brush(g, ellipseGradient(0, 0, 2.3, 2.3,
                           {{0, tinted(0xFFFFFF, t), 1}, {0.55, tinted(0xFFF2C8, t), 0.95},
                            {1, tinted(0xFFD890, t), 0}}));
  g.drawCircle(0, 0, 2.3);
}

void drawFrost(Graphics& g, uint32_t seed, double grown, const Tint& t) {
  Wobble w(seed);
  g.clear();
  grown = clamp01(grown);
  double R = kFrostSize / 2;
  // Keeps the picture's box steady while the frost spreads.
  hitSquare(g, R);
  // A soft, uneven mist of rime spreading through the freezing liquid from where it
  // began, with no shapes of its own to read as objects. It lies below its reference
  // point, which sits under the surface, so none of it shows in the air above.
  const double haze = R * (0.35 + 0.65 * grown);
  blob(g, 0, haze * 0.5, haze, haze * 0.5, tinted(0xDDF1FF, t), 0.22 + 0.1 * grown);
  const int lobes = 6 + static_cast<int>(w.next() * 4);
  for (int i = 0; i < lobes; ++i) {
    // Each lobe stays inside the picture's box, so the box holds as the mist spreads.
    const double r = haze * (0.2 + 0.2 * w.next());
    const double x = (w.next() * 2 - 1) * std::max(0.0, haze - 1.4 * r);
    const double y = r * 0.7 + w.next() * std::max(0.0, haze - 1.4 * r);
    blob(g, x, y, r * 1.4, r * 0.7, tinted(0xEEF8FF, t), (0.1 + 0.12 * w.next()) * grown);
  }
}

void paintFlameDot(Graphics& g, int frame) {
  g.clear();
  box(g);
  if (frame < 10) return;
  double t = std::min(1.0, (frame - 10) / 9.0);
  double r = 12 * (1 - 0.55 * t), y = 6 - 22 * t;
  fire(g, 0, y, r, r * 1.15, 0.95 * std::sqrt(1 - t) * ramp(t, -0.2, 0.12));
}

void paintFlameDotOuter(Graphics& g, int frame) {
  g.clear();
  box(g);
  if (frame < 11 || frame >= 41) return;
  double t = (frame - 11) / 29.0;
  double a = 0.6 * ramp(t, 0, 0.15) * (1 - t);
  fire(g, 0, 6 - 22 * t, 15 * (1 - 0.45 * t), 14 * (1 - 0.3 * t), a, 0xFFD58A, 0xFF7A26, 0xE0300C);
}

void paintFlameDotBurst(Graphics& g, int frame) {
  g.clear();
  box(g);
  double t = (std::clamp(frame, 1, 7) - 1) / 6.0;
  if (t >= 1) return;
  fire(g, 0, 0, 6 + 13 * t, 6 + 13 * t, 0.9 * (1 - t) * (1 - t) + 0.1 * (1 - t));
  blob(g, 0, 0, 3 + 4 * t, 3 + 4 * t, 0xFFFFFF, 0.9 * (1 - t));
}

namespace {
// Phase of a looping piece: frames from `loopStart` up to (not including) the
// frame that jumps back repeat with period `period`; earlier frames lead into it.
double phase(int frame, int loopStart, int period) {
  return static_cast<double>(frame - loopStart) / period;
}
}  // namespace

void paintSmokeLayer(Graphics& g, int frame) {
  g.clear();
  box(g);
  double tau = phase(frame, 35, 32);
  constexpr int K = 4;
  for (int i = 0; i < K; ++i) {
    double age = tau + static_cast<double>(i) / K;
    if (age < 0) continue;  // not born yet while the layer starts
    double p = age - std::floor(age);
    double sway = std::sin(p * 2 * kPi + i * 1.7) * 4;
    blob(g, sway, 16 - 34 * p, 8 + 7 * p, 7 + 5 * p, 0xC9CFD7, 0.5 * std::sin(kPi * p));
  }
}

void paintSmokeStar(Graphics& g, int frame) {
  g.clear();
  box(g);
  double t = (std::clamp(frame, 1, 48) - 1) / 47.0;
  double a = 0.75 * std::pow(std::sin(kPi * t), 0.8);
  blob(g, std::sin(t * 5) * 2.5, 16 - 34 * t, 5 + 6 * t, 5 + 6 * t, 0xD5DBE2, a);
}

void paintSmokyFlame(Graphics& g, int frame) {
  g.clear();
  box(g);
  double tau = phase(frame, 35, 43);
  double grow = frame < 35 ? ramp(frame, 1, 34) : 1;
  if (grow <= 0) return;
  auto f = [&](double k, double c) { return std::sin(2 * kPi * (k * tau) + c); };
  double s = grow;
  // The smoky top, then the flame from the base up, flickering sideways.
  blob(g, f(1, 0.5) * 3 * s, -14 * s + f(2, 1) * 1.5, 7 * s, 6 * s, 0x9AA0A8, 0.32 * s);
  fire(g, 0, 9 * s, 9 * s, 8 * s, 0.85 * s, 0xFFF0C8, 0xFF9A30, 0xF0400E);
  fire(g, f(2, 0) * 1.5 * s, 0, (7 + f(3, 2) * 0.8) * s, 9 * s, 0.8 * s);
  fire(g, f(3, 1.2) * 2.5 * s, -9 * s, (4.5 + f(4, 0.3) * 0.7) * s, 7 * s, 0.7 * s, 0xFFE2A0,
       0xFF7A26, 0xE0300C);
}

void paintIgnitionFlicker(Graphics& g, int frame) {
  g.clear();
  box(g);
  if (frame < 5) {
    double t = (frame - 1) / 4.0;
    fire(g, 0, 0, 4 + 10 * t, 4 + 10 * t, 0.5 + 0.5 * t);
    blob(g, 0, 0, 3 + 3 * t, 3 + 3 * t, 0xFFFFFF, 0.9);
    return;
  }
  double tau = phase(frame, 5, 8);
  double r = 12 + 2.2 * std::sin(2 * kPi * tau) + 1.2 * std::sin(4 * kPi * tau + 1);
  fire(g, 0, 0, r, r * 1.1, 0.75 + 0.2 * std::sin(2 * kPi * tau + 0.7));
}

}  // namespace mixora::art::effects
