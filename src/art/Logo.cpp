// The start-up logo: a round-bottom flask traces itself in light, fills with a
// glowing mixture, lets a few bubbles go, and the word appears beneath it.
#include <cmath>

#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

constexpr int kFrames = 107;
constexpr double kBulbY = -40, kBulbR = 76, kNeck = 19, kNeckTop = -168;
constexpr double kWordY = 128;

// One side of the flask from the bottom of the bulb up to the lip; sign picks the side.
Poly flaskSide(double sign) {
  Poly p;
  double join = std::asin(kNeck / kBulbR);  // where the neck meets the bulb, from the top
  if (sign > 0) addArc(p, 0, kBulbY, kBulbR, M_PI / 2, -M_PI / 2 + join, 48);
  else addArc(p, 0, kBulbY, kBulbR, M_PI / 2, 1.5 * M_PI - join, 48);
  addLine(p, sign * kNeck, kNeckTop + 8, 10);
  addQuad(p, sign * kNeck, kNeckTop, sign * (kNeck + 9), kNeckTop - 2, 6);
  return p;
}

struct LogoParts {
  engine::NodePtr all, halo, glass, liquid, bubbles, shine;
  std::shared_ptr<engine::Text> word;
  Poly right, left;
};

void drawLiquid(Graphics& g, double level, double phase, double alpha) {
  g.clear();
  if (alpha <= 0 || level <= 0) return;
  double r = kBulbR - 7;
  double bottom = kBulbY + r;
  double y = bottom - level * (2 * r * 0.62);
  double dy = y - kBulbY;
  double hw = std::sqrt(std::max(0.0, r * r - dy * dy));
  double aR = std::atan2(dy, hw);
  auto fill = engine::linearGradient(0, y, 0, bottom,
                                     {{0, kCyan, 0.9 * alpha}, {1, kViolet, 0.85 * alpha}});
  brush(g, fill);
  double wave = 3.2 * std::sin(phase);
  g.moveTo(-hw, y);
  g.curveTo(-hw / 2, y - wave, 0, y);
  g.curveTo(hw / 2, y + wave, hw, y);
  g.arc(0, kBulbY, r, aR, M_PI - aR);
  g.closePath();
  // Light along the surface.
  pen(g, 2.4, kWhite, 0.7 * alpha);
  g.moveTo(-hw + 4, y);
  g.curveTo(-hw / 2, y - wave, 0, y);
  g.curveTo(hw / 2, y + wave, hw - 4, y);
}

void drawBubbles(Graphics& g, int frame) {
  g.clear();
  struct B {
    int start;
    double x, r, drift;
  };
  static const B list[] = {{30, -14, 6.5, 1}, {35, 10, 4.5, -1}, {40, -3, 5.5, 1}, {45, 12, 3.5, -1},
                           {50, -8, 4, 1}};
  for (const B& b : list) {
    double t = (frame - b.start) / 22.0;
    if (t <= 0 || t >= 1) continue;
    double y = lerp(kBulbY + 30, kNeckTop - 16, t * t * 0.6 + t * 0.4);
    double x = b.x * (1 - t * 0.6) + b.drift * 4 * std::sin(t * 9);
    double a = ramp(t, 0, 0.12) * (1 - ramp(t, 0.7, 1));
    pen(g, 2.2, kWhite, 0.85 * a);
    g.drawCircle(x, y, b.r);
    brush(g, kWhite, 0.18 * a);
    g.drawCircle(x, y, b.r);
  }
}

void paint(LogoParts& p, int f) {
  // Held until the welcome text is due, then faded under it: no black spell between.
  double out = 1 - ramp(f, 92, 106);
  p.all->alpha = out;

  // The outline traces both halves at once, bottom to lip.
  double trace = ramp(f, 3, 30);
  Graphics& g = p.glass->graphics;
  g.clear();
  double ga = 0.95;
  pen(g, 5.5, kWhite, ga);
  tracePoly(g, p.right, trace);
  tracePoly(g, p.left, trace);
  // A spark rides the tip of the line while it traces.
  double spark = ramp(f, 0, 6) * (1 - ramp(trace, 0.8, 1));
  if (spark > 0) {
    for (const Poly* side : {&p.right, &p.left}) {
      Point q = pointAlong(*side, trace);
      glow(g, q.x, q.y, 22, 22, kWhite, 0.9 * spark);
    }
  }
  // Lip ring closes once the sides arrive.
  double lip = ramp(f, 26, 34);
  if (lip > 0) {
    pen(g, 5.5, kWhite, ga * lip);
    g.moveTo(-(kNeck + 9), kNeckTop - 2);
    g.lineTo(kNeck + 9, kNeckTop - 2);
  }

  // Glass highlight, like a reflection on the bulb.
  Graphics& s = p.shine->graphics;
  s.clear();
  double sh = ramp(f, 28, 42);
  if (sh > 0) {
    pen(s, 4, kWhite, 0.55 * sh);
    s.arc(0, kBulbY, kBulbR - 15, M_PI * 1.08, M_PI * 1.32);
  }

  double fillT = ramp(f, 22, 46);
  drawLiquid(p.liquid->graphics, fillT, f * 0.16, ramp(f, 20, 28));
  drawBubbles(p.bubbles->graphics, f);

  // Halo breathes once the liquid glows.
  double pulse = 0.5 + 0.5 * std::sin((f - 46) * 0.12);
  p.halo->alpha = ramp(f, 22, 46) * (0.75 + 0.25 * pulse);
  p.halo->scaleX = p.halo->scaleY = 0.9 + 0.1 * ramp(f, 22, 50);

  double w = ramp(f, 36, 52);
  p.word->alpha = w;
  p.word->y = kWordY - p.word->textHeight() / 2 + 14 * (1 - w);
}

}  // namespace

std::shared_ptr<engine::Clip> makeLogo() {
  auto parts = std::make_shared<LogoParts>();
  parts->all = engine::make("all");
  parts->halo = engine::make();
  parts->halo->y = kBulbY + 12;
  glow(parts->halo->graphics, 0, 0, 190, 170, kCyan, 0.42);
  glow(parts->halo->graphics, 0, 20, 110, 90, kViolet, 0.35);
  parts->liquid = engine::make();
  parts->bubbles = engine::make();
  parts->glass = engine::make();
  parts->shine = engine::make();
  parts->word = label("Mixora", 60, kWordY, 400, kWhite, false, 9);
  parts->right = flaskSide(1);
  parts->left = flaskSide(-1);
  for (auto& n : {parts->halo, parts->liquid, parts->bubbles, parts->glass, parts->shine})
    parts->all->addChild(n);
  parts->all->addChild(parts->word);

  auto clip = engine::make<engine::Clip>(kFrames);
  hitRect(clip->graphics, -200, -200, 400, 400);
  clip->mouseEnabled = false;
  clip->mouseChildren = false;
  clip->addChild(parts->all);
  clip->setPainter([parts](engine::Clip&, int f) { paint(*parts, f); });
  return clip;
}

}  // namespace mixora::art
