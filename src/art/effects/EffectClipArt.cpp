#include "art/effects/EffectClipArt.h"

#include <algorithm>
#include <cmath>

#include "art/Draw.h"

namespace mixora::art::effects {

using engine::Graphics;

namespace {

constexpr double kPi = 3.14159265358979323846;

void glow(Graphics& g, double x, double y, double rx, double ry, double a, uint32_t hot, uint32_t warm,
          uint32_t edge) {
  if (a <= 0.002 || rx <= 0 || ry <= 0) return;
  brush(g, ellipseGradient(x, y, rx, ry,
                           {{0, hot, a}, {0.32, warm, a * 0.8}, {0.7, edge, a * 0.3}, {1, edge, 0}}));
  g.drawEllipse(x, y, rx, ry);
}

// A flame of strength s (0..1) that flickers with the frame: a wide warm base, a
// taller tongue above it and a white-hot core low down.
void flame(Graphics& g, int frame, double strength, double tall) {
  if (strength <= 0.01) return;
  // Drawn larger than the nominal box: the clip's scale is kept modest on small lumps.
  const double s = 1.7 * strength;
  const double f = frame * 0.9;
  const double sway = 2.2 * std::sin(f * 1.3) + 1.1 * std::sin(f * 2.9);
  const double lick = 1 + 0.12 * std::sin(f * 2.1) + 0.06 * std::sin(f * 4.7);
  const double h = 17 * tall * lick * s;
  const double a = strength;
  glow(g, 0, -2, 17 * s, 13 * s, 0.35 * a, 0xFFB347, 0xFF6A1A, 0xB8200A);
  glow(g, sway * 0.5, -h * 0.45, 11 * s, h * 0.75, 0.75 * a, 0xFFE2A0, 0xFF8E2B, 0xE0380E);
  glow(g, sway, -h * 0.95, 5.5 * s, h * 0.45, 0.55 * a, 0xFFD27A, 0xFF7A22, 0xD8300C);
  glow(g, sway * 0.2, -h * 0.2, 5 * s, 6.5 * s, 0.95 * a, 0xFFFFFF, 0xFFF2C4, 0xFFB347);
}

// Strength of a flame sequence: grows from its start, steady on the loop, dies out.
double flameStrength(int frame, int start, int loop, int loopEnd, int end) {
  if (frame < loop) return 0.25 + 0.75 * (frame - start) / double(loop - start);
  if (frame <= loopEnd) return 1;
  return std::max(0.0, 1 - (frame - loopEnd) / double(end - loopEnd));
}

// The heart of a blast: a ball of fire boiling outwards in uneven lobes that cool
// from white through orange to a smoky red as it swells (the shock ring, the flash
// and the flying bits are the blast's own, round it).
void explosion(Graphics& g, int frame) {
  const double t = (frame - 91) / 20.0;  // 0 .. 1
  const double r = 9 + 30 * std::sqrt(t);
  const double a = std::pow(1 - t, 1.2);
  const double heat = std::exp(-3 * t);
  glow(g, 0, 0, r * 1.25, r * 1.15, 0.55 * a, 0xFFE4B0, 0xFF8A30, 0x6A1808);
  static const double kLobes[][4] = {{0.2, 0.62, 0.5, 0.9}, {1.3, 0.5, 0.42, 0.7}, {2.2, 0.7, 0.36, 0.8},
                                     {3.1, 0.45, 0.48, 0.6}, {4.0, 0.66, 0.33, 0.75}, {5.1, 0.55, 0.4, 0.85}};
  for (const auto& l : kLobes) {
    const double ang = l[0] + 0.5 * t, d = r * l[1] * (0.6 + 0.4 * t), rr = r * l[2] * (1 + 0.3 * t);
    glow(g, d * std::cos(ang), d * std::sin(ang) - 2 * t * r * 0.3, rr, rr * 0.9, l[3] * a,
         heat > 0.5 ? 0xFFF2D8 : 0xFFC070, 0xFF7A22, 0x7A2008);
  }
  glow(g, 0, -t * 4, r * 0.55 * (1 - 0.4 * t), r * 0.5 * (1 - 0.4 * t), a * (0.5 + 0.5 * heat), 0xFFFFFF, 0xFFF3D0,
       0xFFC060);
}

}  // namespace

void paintEffectClip(Graphics& g, int frame) {
  g.clear();
  hitSquare(g, kEffectClipSize / 2);
  if (frame >= 2 && frame < 50) flame(g, frame, flameStrength(frame, 2, 25, 40, 49), 1.0);
  else if (frame >= 51 && frame < 90) flame(g, frame, flameStrength(frame, 51, 65, 80, 89), 1.5);
  else if (frame >= 91 && frame < 112) explosion(g, frame);
}

}  // namespace mixora::art::effects
