// The Vivuro icon: two phones. Apart and grey while unpaired; paired, they stand
// close and lit, a glowing drop between them.
#include <cmath>
#include <string>

#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

constexpr int kFrames = 20, kPaired = 11;

constexpr double kPhoneW = 46, kPhoneH = 82, kPhoneY = 6;

void drawPhone(Graphics& g, double x, double y, double deg, double ink, double live) {
  Poly body = placed(roundRectPoly(kPhoneW, kPhoneH, 10), x, y, deg);
  if (live > 0) {
    brush(g, engine::linearGradient(0, y - kPhoneH / 2, 0, y + kPhoneH / 2,
                                    {{0, kCyan, 0.34 * live}, {1, kViolet, 0.16 * live}}));
    drawPoly(g, body, true);
  }
  pen(g, 6.5, kWhite, ink);
  drawPoly(g, body, true);
  // Speaker slit near the top.
  pen(g, 4.5, kWhite, ink * 0.8);
  drawPoly(g, placed(Poly{{-7, -kPhoneH / 2 + 11}, {7, -kPhoneH / 2 + 11}}, x, y, deg), false);
}

void drawDrop(Graphics& g, double cx, double cy, double r) {
  g.moveTo(cx, cy - 2 * r);
  g.cubicTo(cx + 0.35 * r, cy - 1.45 * r, cx + r, cy - 0.85 * r, cx + r, cy);
  g.arc(cx, cy, r, 0, M_PI);
  g.cubicTo(cx - r, cy - 0.85 * r, cx - 0.35 * r, cy - 1.45 * r, cx, cy - 2 * r);
  g.closePath();
}

// t: 0 unpaired .. 1 paired (the phones' place, lean and light); drop: the shared
// drop between them; ripple: phase of a ring going out from it, < 0 for none.
void drawPair(Graphics& g, double t, double drop, double ripple) {
  double e = smooth(t);
  double sep = lerp(56, 44, e);
  double lean = lerp(-8, 5, e);  // left phone's turn; the right one mirrors it
  double ink = lerp(0.5, 0.9, e);
  const double dy = kPhoneY + 16, dr = 11.5;

  if (e > 0) glow(g, 0, dy - 8, 100, 80, kCyan, 0.30 * e);
  drawPhone(g, -sep, kPhoneY, lean, ink, e);
  drawPhone(g, sep, kPhoneY, -lean, ink, e);

  // Waiting: three grey dots in the gap, drawn in towards the middle as they pair.
  double wait = 1 - drop;
  if (wait > 0) {
    for (int i = -1; i <= 1; ++i) {
      brush(g, kWhite, (i == 0 ? 0.55 : 0.4) * wait);
      g.drawCircle(i * lerp(13, 4, drop), dy, lerp(4.5, 3, drop));
    }
  }
  if (ripple >= 0) {
    pen(g, 4, kCyan, 0.8 * (1 - ripple));
    g.drawCircle(0, dy - 8, lerp(16, 40, ripple));
  }
  if (drop > 0) {
    double r = dr * lerp(0.4, 1, drop);
    glow(g, 0, dy - r * 0.6, r * 3.2, r * 3.2, kCyan, 0.8 * drop);
    brush(g, engine::linearGradient(0, dy - 2 * r, 0, dy + r,
                                    {{0, 0xDFF9FF, drop}, {1, kCyan, drop}}));
    drawDrop(g, 0, dy, r);
  }
}

void paintFrame(Graphics& g, int f) {
  if (f == 1) return drawPair(g, 0, 0, -1);
  if (f <= kPaired) {
    double t = (f - 1) / double(kPaired - 1);
    double ripple = f >= 7 && f < kPaired ? (f - 7) / 4.0 : -1;
    return drawPair(g, t, ramp(t, 0.3, 0.8), ripple);
  }
  // Unpairing: the drop dries up, then the phones part.
  double u = (f - kPaired) / double(kFrames + 1 - kPaired);
  drawPair(g, 1 - ramp(u, 0.2, 1), 1 - ramp(u, 0, 0.55), -1);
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

const char* nobodyNearText(const std::string& lg) {
  if (lg == "zh") return "附近没有可配对的设备";
  if (lg == "tw") return "附近沒有可配對的裝置";
  if (lg == "jp") return "近くにペアリングできる端末がありません";
  if (lg == "ko") return "근처에 연결할 기기가 없습니다";
  return "Nobody near to pair with";
}

void addNobodyNear(engine::Clip& icon, const std::string& lg) {
  // Under the phones, in the icon's own units (the icon is 200 across).
  auto t = label(nobodyNearText(lg), 30, 118, 1000, kWhite);
  t->name = "nobody";
  t->alpha = 0.8;
  t->visible = false;
  icon.addChild(t);
}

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
