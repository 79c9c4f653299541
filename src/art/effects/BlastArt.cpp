/*
 * Paints fire, shock, debris and light into the caller's Graphics, mostly as circles filled with a
 * radial gradient. Nothing is kept between calls and no routine here clears the drawing, so shapes
 * pile up in call order and the caller decides what lies on top. The drawing routines return early
 * when alpha is close to zero, and the round ones also when their size is too small to show. The
 * fire ball and the fleck's streak get their colours through mixColor.
 */
#include "art/effects/BlastArt.h"

#include <algorithm>
#include <cmath>

#include "art/Draw.h"

namespace mixora::art::effects {

using engine::Graphics;

uint32_t mixColor(uint32_t a, uint32_t b, double k) {
  // With k clamped, a mixed channel stays between its two inputs and cannot carry into the next
  // one. Halfway from 0x701808 to 0xC03010 gives 0x98240C. Bits above the low 24 are dropped.
  k = std::clamp(k, 0.0, 1.0);
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    const double ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * k)) << s;
  }
  return out;
}

void drawFireball(Graphics& g, double x, double y, double r, double heat, uint32_t color, double alpha) {
  // The negated comparison also turns away a NaN radius.
  if (!(r > 0.5) || alpha <= 0.003) return;
  heat = clamp01(heat);
  const uint32_t core = mixColor(0xFFC870, 0xFFFFFF, heat);
  const uint32_t body = mixColor(0xFF8A2A, mixColor(0xFFB050, color, 0.55), 0.6 + 0.4 * heat);
  const uint32_t rim = mixColor(0x701808, 0xC03010, heat);
  brush(g, ellipseGradient(x, y, r, r,
                           {{0, core, alpha}, {0.28 + 0.12 * heat, core, alpha * 0.95},
                            {0.55, body, alpha * 0.75}, {0.82, rim, alpha * 0.3}, {1, rim, 0}}));
  g.drawCircle(x, y, r);
}

void drawShockRing(Graphics& g, double x, double y, double r, double width, double alpha) {
  if (!(r > 1) || alpha <= 0.003) return;
  // For r 50 and width 10, inner is 0.8 and the brightest stop sits at 0.92. A width of r or more
  // gives inner 0, so no stop goes negative.
  const double inner = std::max(0.0, 1 - width / r);
  brush(g, ellipseGradient(x, y, r, r,
                           {{0, 0xFFFFFF, 0}, {inner * 0.6, 0xFFFFFF, alpha * 0.06}, {inner, 0xFFF4E0, alpha * 0.2},
                            {inner + (1 - inner) * 0.6, 0xFFFFFF, alpha}, {1, 0xFFFFFF, 0}}));
  g.drawCircle(x, y, r);
}

void drawFleck(Graphics& g, double x, double y, double dx, double dy, double size, uint32_t color, double alpha) {
  if (alpha <= 0.01 || !(size > 0.2)) return;
  const double len = std::hypot(dx, dy);
  // A shorter motion gets no streak, which also keeps the division from meeting zero. Size 4 with
  // motion (10, 0) gives a wedge 3.6 wide at the head, ending 22 behind it.
  if (len > 0.5) {
    // The streak: a thin wedge back along the motion.
    const double ux = dx / len, uy = dy / len, w = size * 0.45;
    brush(g, mixColor(color, 0xFF7020, 0.4), alpha * 0.5);
    g.moveTo(x + uy * w, y - ux * w);
    g.lineTo(x - dx * 2.2, y - dy * 2.2);
    g.lineTo(x - uy * w, y + ux * w);
    g.closePath();
  }
  brush(g, ellipseGradient(x, y, size * 1.8, size * 1.8,
                           {{0, 0xFFFFFF, alpha}, {0.3, color, alpha * 0.8}, {1, color, 0}}));
  g.drawCircle(x, y, size * 1.8);
}

void drawDroplet(Graphics& g, double x, double y, double size, uint32_t color, double alpha) {
  if (alpha <= 0.01 || !(size > 0.2)) return;
  brush(g, ellipseGradient(x - size * 0.3, y - size * 0.3, size * 1.3, size * 1.3,
                           {{0, 0xFFFFFF, alpha}, {0.4, color, alpha * 0.7}, {1, color, alpha * 0.15}}));
  g.drawCircle(x, y, size);
}

void drawHalo(Graphics& g, double x, double y, double r, uint32_t color, double alpha) {
  if (!(r > 1) || alpha <= 0.003) return;
  // Close to an inverse-square fall-off, cut to nothing at the rim.
  brush(g, ellipseGradient(x, y, r, r,
                           {{0, color, alpha}, {0.08, color, alpha * 0.75}, {0.2, color, alpha * 0.38},
                            {0.4, color, alpha * 0.14}, {0.7, color, alpha * 0.04}, {1, color, 0}}));
  g.drawCircle(x, y, r);
}

void drawWash(Graphics& g, double x, double y, double w, double h, uint32_t color, double alpha) {
  if (alpha <= 0.003) return;
  brush(g, color, alpha);
  g.drawRect(x, y, w, h);
}

}  // namespace mixora::art::effects
