// The Vivuro icon: two phones. Apart and grey while unpaired; they lean together
// and a glowing bridge of drops joins them once paired.
#include <cmath>

#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

constexpr int kFrames = 20, kPaired = 11;

void drawPhone(Graphics& g, double x, double y, double deg, double ink, double live) {
  const double w = 50, h = 88;
  Poly body = placed(roundRectPoly(w, h, 11), x, y, deg);
  if (live > 0) {
    brush(g, engine::linearGradient(0, y - h / 2, 0, y + h / 2,
                                    {{0, kCyan, 0.30 * live}, {1, kViolet, 0.18 * live}}));
    drawPoly(g, body, true);
  }
  pen(g, 6.5, kWhite, ink);
  drawPoly(g, body, true);
  // Speaker slit near the top.
  pen(g, 4.5, kWhite, ink * 0.8);
  drawPoly(g, placed(Poly{{-8, -h / 2 + 11}, {8, -h / 2 + 11}}, x, y, deg), false);
}

// t: 0 unpaired .. 1 paired. ripple: 0..1 phase of an outgoing wave, < 0 for none.
void drawPair(Graphics& g, double t, double ripple, double bridge) {
  double e = smooth(t);
  double sep = lerp(50, 36, e);
  double lean = lerp(-12, 9, e);  // left phone's turn; the right one mirrors it
  double ink = lerp(0.5, 0.92, e);
  double py = 14;

  if (e > 0) glow(g, 0, -10, 95, 80, kCyan, 0.32 * e);

  if (ripple >= 0) {
    for (double s : {-1.0, 1.0}) {
      double r = lerp(18, 58, ripple);
      pen(g, 4, kCyan, 0.7 * (1 - ripple));
      double cx = s * sep, cy = py - 30;
      double mid = s < 0 ? -M_PI / 4 : -3 * M_PI / 4;  // wave travels towards the partner
      mid = s < 0 ? -M_PI / 2 + 0.7 : -M_PI / 2 - 0.7;
      g.arc(cx, cy, r, mid - 0.6, mid + 0.6);
    }
  }

  drawPhone(g, -sep, py, lean, ink, e);
  drawPhone(g, sep, py, -lean, ink, e);

  // Between them: three grey dots apart, a bridge of glowing drops together.
  const int n = 5;
  for (int i = 0; i < n; ++i) {
    double u = (i + 1.0) / (n + 1);
    double a = M_PI + u * M_PI;  // over the top, left to right
    double rx = lerp(34, 40, e), ry = lerp(10, 44, e);
    double x = rx * std::cos(a), y = (py - 44) + ry * std::sin(a) * 1.0;
    double on = clamp01(bridge * (n + 1) - i);
    double grey = (1 - e) * ((i % 2 == 0) ? 0.35 : 0.0);
    if (grey > 0) {
      brush(g, kWhite, grey);
      g.drawCircle(x, py, 4);
    }
    if (on > 0) {
      double r = (i == n / 2 ? 7.5 : 5.5) * lerp(0.6, 1, on);
      glow(g, x, y, r * 3.2, r * 3.2, kCyan, 0.55 * on);
      brush(g, i == n / 2 ? kWhite : 0xBFF3FF, on);
      g.drawCircle(x, y, r);
    }
  }
}

void paintFrame(Graphics& g, int f) {
  if (f == 1) return drawPair(g, 0, -1, 0);
  if (f <= kPaired) {
    double t = (f - 1) / double(kPaired - 1);
    double ripple = f < kPaired ? std::fmod((f - 2) / 4.5, 1.0) : -1;
    double bridge = ramp(t, 0.45, 1);
    return drawPair(g, t, ripple, bridge);
  }
  // Unpairing: the bridge breaks first, then the phones drift apart.
  double u = (f - kPaired) / double(kFrames + 1 - kPaired);
  drawPair(g, 1 - ramp(u, 0.15, 1), -1, 1 - ramp(u, 0, 0.5));
}

void drawMuteBadge(Graphics& g) {
  const double cx = 62, cy = 60;
  brush(g, 0x000000, 0.85);
  g.drawCircle(cx, cy, 30);
  pen(g, 4, kWhite, 0.9);
  g.drawCircle(cx, cy, 30);
  // Speaker.
  brush(g, kWhite, 0.95);
  g.moveTo(cx - 15, cy - 6);
  g.lineTo(cx - 8, cy - 6);
  g.lineTo(cx + 3, cy - 15);
  g.lineTo(cx + 3, cy + 15);
  g.lineTo(cx - 8, cy + 6);
  g.lineTo(cx - 15, cy + 6);
  g.closePath();
  pen(g, 5, kCoral, 1);
  g.moveTo(cx - 17, cy - 17);
  g.lineTo(cx + 17, cy + 17);
}

}  // namespace

std::shared_ptr<engine::Clip> makeVivuroIcon() {
  auto c = engine::make<engine::Clip>(kFrames, [](engine::Clip& clip, int f) {
    clip.graphics.clear();
    hitSquare(clip.graphics, 100);
    paintFrame(clip.graphics, f);
  });
  c->setScript(1, [](engine::Clip& clip) { clip.stop(); });
  c->setScript(kPaired, [](engine::Clip& clip) { clip.stop(); });
  auto mute = engine::make<engine::Clip>(2, [](engine::Clip& m, int f) {
    m.graphics.clear();
    if (f == 2) drawMuteBadge(m.graphics);
  });
  mute->name = "mute";
  mute->mouseEnabled = false;
  c->addChild(mute);
  return c;
}

}  // namespace mixora::art
