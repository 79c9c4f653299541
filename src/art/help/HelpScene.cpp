/*
 * Builds the phone, the hand and the grips once as nodes or fixed drawings, and supplies the
 * strokes that a page repeats on each frame. Hand movement takes two steps: poseAt turns a list of
 * timed keys into one pose, and showHand applies that pose to the hand node and adds the touch
 * mark to a separate graphics. The liquid, lump, bubble and flame helpers keep no state and only
 * add shapes, so the caller clears the graphics first and decides by call order what covers what.
 */
#include "art/help/HelpScene.h"

#include <cmath>

namespace mixora::art::help {

Phone makePhone(double k) {
  Phone p;
  p.root = engine::make("phone");
  p.root->scaleX = p.root->scaleY = k;
  auto body = engine::make("body");
  Graphics& b = body->graphics;
  glow(b, 0, 0, kPhoneW * 0.75, kPhoneH * 0.6, kCyan, 0.10);
  brush(b, 0x0B0E14, 1);
  b.drawRoundRect(-kPhoneW / 2, -kPhoneH / 2, kPhoneW, kPhoneH, 56);
  brush(b, 0x000000, 1);
  b.drawRoundRect(SL, ST, kScrW, kScrH, 42);
  p.screen = engine::make("screen");
  auto mask = engine::make("mask");
  brush(mask->graphics, 0xFFFFFF, 1);
  // The same rounded rectangle as the black screen above, so liquid and tools may be drawn past
  // the edges and are cut to the glass. The mask node is hidden but still added to root, so it
  // moves and turns with the phone.
  mask->graphics.drawRoundRect(SL, ST, kScrW, kScrH, 42);
  mask->visible = false;
  p.screen->mask = mask;
  auto bezel = engine::make("bezel");
  Graphics& z = bezel->graphics;
  pen(z, 6, kWhite, 0.82);
  z.drawRoundRect(-kPhoneW / 2, -kPhoneH / 2, kPhoneW, kPhoneH, 56);
  pen(z, 2, kWhite, 0.18);
  z.drawRoundRect(SL - 2, ST - 2, kScrW + 4, kScrH + 4, 44);
  brush(z, kWhite, 0.5);
  z.drawRoundRect(-34, -kPhoneH / 2 + 6, 68, 8, 4);
  p.over = engine::make("over");
  // The order is the stacking order: the bezel covers the screen's rim, and over lies on top,
  // unmasked, for marks outside the body.
  for (auto& n : {body, p.screen, mask, bezel, p.over}) {
    n->mouseEnabled = false;
    p.root->addChild(n);
  }
  p.root->mouseEnabled = p.root->mouseChildren = false;
  return p;
}

engine::NodePtr makeHand() {
  auto hand = engine::make("hand");
  hand->mouseEnabled = false;
  Graphics& g = hand->graphics;
  // The fingertip is at (0, 0): the arc has its centre at (0, 13) and a radius of 13. Poses can
  // therefore name the touched point directly, and rotation turns the hand about that point. The
  // path is traced twice, once for the fill and once for the line.
  auto outline = [&g] {
    g.moveTo(-13, 104);
    g.lineTo(-13, 13);
    g.arc(0, 13, 13, M_PI, 2 * M_PI);
    g.lineTo(13, 80);
    g.curveTo(24, 68, 34, 80);
    g.curveTo(44, 70, 53, 84);
    g.curveTo(63, 78, 67, 94);
    g.lineTo(68, 150);
    g.curveTo(66, 192, 38, 198);
    g.lineTo(2, 198);
    g.curveTo(-24, 192, -28, 160);
    g.lineTo(-30, 140);
    g.curveTo(-54, 120, -47, 100);
    g.curveTo(-39, 88, -26, 104);
    g.lineTo(-13, 114);
    g.closePath();
  };
  // The hand, then its lines.
  brush(g, engine::linearGradient(0, 0, 0, 200, {{0, 0xFFFFFF, 0.97}, {1, 0xDCE3EA, 0.95}}));
  outline();
  pen(g, 3, 0x8C98A6, 0.9);
  outline();
  pen(g, 2.5, 0x8C98A6, 0.7);
  g.moveTo(34, 82);
  g.lineTo(32, 100);
  g.moveTo(53, 86);
  g.lineTo(51, 104);
  g.moveTo(-8, 44);
  g.lineTo(8, 44);
  // The sleeve.
  brush(g, engine::linearGradient(0, 196, 0, 300, {{0, 0x4A5566, 1}, {1, 0x2A313C, 1}}));
  g.drawRoundRect(-14, 192, 84, 64, 12);
  pen(g, 3, kWhite, 0.3);
  g.drawRoundRect(-14, 192, 84, 64, 12);
  hand->scaleX = hand->scaleY = 1.15;
  return hand;
}

void drawGripBack(Graphics& g) {
  // The palm cups the phone's lower end; the sleeve goes on below.
  brush(g, engine::linearGradient(0, 440, 0, 620, {{0, 0x4A5566, 1}, {1, 0x2A313C, 1}}));
  g.drawRoundRect(-120, 440, 240, 180, 30);
  brush(g, engine::linearGradient(0, 180, 0, 470, {{0, 0xE6EBF0, 0.97}, {1, 0xC9D1DA, 0.97}}));
  g.drawEllipse(0, 330, 236, 150);
  pen(g, 3, 0x8C98A6, 0.8);
  g.drawEllipse(0, 330, 236, 150);
}

void drawGripFront(Graphics& g) {
  auto finger = [&g](double x0, double y0, double x1, double y1, double r) {
    double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    double deg = std::atan2(dy, dx) * 180 / M_PI;
    // The shape is longer than the distance by r at each end, so the round caps are centred on the
    // two given points. The thumb spans 90 by -80, about 120 long, giving a shape of about 172
    // turned by -42 degrees.
    Poly p = placed(roundRectPoly(len + 2 * r, 2 * r, r), (x0 + x1) / 2, (y0 + y1) / 2, deg);
    brush(g, engine::linearGradient(x0, y0, x1, y1, {{0, 0xDDE3EA, 0.98}, {1, 0xFFFFFF, 0.98}}));
    drawPoly(g, p, true);
    pen(g, 3, 0x8C98A6, 0.85);
    drawPoly(g, p, true);
  };
  // The thumb across the lower left corner, four fingers round the right edge.
  finger(-250, 330, -160, 250, 26);
  for (int i = 0; i < 4; ++i) finger(250, 120 + i * 64, 178, 128 + i * 64, 24);
}

// Keys must be in rising order of time. Before the first key its pose holds, after the last key
// that one holds, and an empty list gives a default Pose.
Pose poseAt(const std::vector<Key>& keys, double t) {
  Pose p;
  if (keys.empty()) return p;
  if (t <= keys.front().t) {
    const Key& k = keys.front();
    return {k.x, k.y, k.alpha, k.down, 0};
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key &a = keys[i - 1], &b = keys[i];
    if (t > b.t) continue;
    // Two keys at the same time would divide by zero; the later one is taken at once instead.
    double u = smooth(b.t > a.t ? (t - a.t) / (b.t - a.t) : 1);
    p.x = lerp(a.x, b.x, u);
    p.y = lerp(a.y, b.y, u);
    p.alpha = lerp(a.alpha, b.alpha, u);
    // Pressing is a switch and can't be blended, so the earlier key's state holds until the next
    // key is reached.
    p.down = a.down;
    // Walks back to the first key of the current run of equal states, so since counts from the
    // press and not from the last key passed. With presses keyed at 0.14 and 0.45 and t = 0.48,
    // since is 0.34.
    size_t j = i - 1;
    while (j > 0 && keys[j - 1].down == a.down) --j;
    p.since = t - keys[j].t;
    return p;
  }
  const Key& k = keys.back();
  return {k.x, k.y, k.alpha, k.down, t - k.t};
}

void showHand(engine::Node& hand, Graphics& fx, const Pose& p, double deg) {
  hand.x = p.x;
  hand.y = p.y;
  hand.rotation = deg;
  hand.alpha = p.alpha;
  hand.visible = p.alpha > 0.01;
  // A pressed hand is drawn slightly smaller than the 1.15 it was built with, as if it had moved
  // towards the glass.
  double k = p.down ? 1.08 : 1.15;
  hand.scaleX = hand.scaleY = k;
  if (!p.down || p.alpha <= 0.01) return;
  // The touch: a dot under the finger and one ring spreading from the press.
  double r = 26 + 160 * p.since;
  // since is a fraction of the loop. The ring starts at radius 26 and fades out at about 0.23,
  // when it has grown to about 63; the limit at 0 keeps the opacity from going negative during
  // long drags.
  double a = std::max(0.0, 0.7 - 3 * p.since);
  glow(fx, p.x, p.y, 46, 46, kCyan, 0.45 * p.alpha);
  pen(fx, 5, kCyan, a * p.alpha);
  fx.drawCircle(p.x, p.y, r);
}

void drawLiquid(Graphics& g, double level, uint32_t top, uint32_t bottom, double alpha) {
  brush(g, engine::linearGradient(0, level, 0, SB, {{0, top, 0.85 * alpha}, {1, bottom, 0.7 * alpha}}));
  g.drawRect(SL - 4, level, kScrW + 8, SB - level + 4);
  pen(g, 3, kWhite, 0.55 * alpha);
  g.moveTo(SL, level);
  g.lineTo(SR, level);
}

// The liquid stays level while the phone is turned by deg. c is the distance from the screen's
// centre to the surface, measured along gravity, so at deg = 0 the surface is at y = c, just as in
// drawLiquid.
void drawTurnedLiquid(Graphics& g, double deg, double c, uint32_t top, uint32_t bottom) {
  double a = -deg * M_PI / 180;
  // World "down" seen from the phone.
  double gx = -std::sin(a), gy = std::cos(a);
  double px = gy, py = -gx;  // along the surface
  // Long enough for the liquid to overshoot the screen on its sides and below; the screen's mask
  // trims it.
  const double far = 1400;
  double sx = gx * c, sy = gy * c;
  brush(g, engine::linearGradient(sx, sy, sx + gx * 500, sy + gy * 500,
                                  {{0, top, 0.85}, {1, bottom, 0.72}}));
  g.moveTo(sx - px * far, sy - py * far);
  g.lineTo(sx + px * far, sy + py * far);
  g.lineTo(sx + px * far + gx * far, sy + py * far + gy * far);
  g.lineTo(sx - px * far + gx * far, sy - py * far + gy * far);
  g.closePath();
  pen(g, 3, kWhite, 0.55);
  g.moveTo(sx - px * far, sy - py * far);
  g.lineTo(sx + px * far, sy + py * far);
}

void drawLump(Graphics& g, double x, double y, double s, uint32_t color, double deg) {
  Poly p = placed(roundRectPoly(s, s, s * 0.18), x, y, deg);
  brush(g, color, 0.85);
  drawPoly(g, p, true);
  pen(g, 2.5, kWhite, 0.7);
  drawPoly(g, p, true);
}

void drawBubble(Graphics& g, double x, double y, double r, double a) {
  if (a <= 0) return;
  pen(g, 2, kWhite, 0.75 * a);
  g.drawCircle(x, y, r);
  brush(g, kWhite, 0.5 * a);
  g.drawCircle(x - r * 0.35, y - r * 0.35, r * 0.25);
}

void drawFlame(Graphics& g, double x, double base, double h, double w, double a) {
  if (a <= 0) return;
  glow(g, x, base - h * 0.4, w * 2.6, h * 1.1, kAmber, 0.4 * a);
  brush(g, engine::linearGradient(0, base, 0, base - h,
                                  {{0, 0x6FA8FF, 0.9 * a}, {0.25, kCoral, 0.95 * a}, {0.6, kAmber, 0.95 * a},
                                   {1, 0xFFF1C2, 0.9 * a}}));
  // The outline runs from the tip down one side, under the base and up the other. With w = 30 the
  // bottom curve sags just under 4 units below base.
  g.moveTo(x, base - h);
  g.curveTo(x + w * 1.15, base - h * 0.45, x + w * 0.7, base - w * 0.15);
  g.curveTo(x, base + w * 0.4, x - w * 0.7, base - w * 0.15);
  g.curveTo(x - w * 1.15, base - h * 0.45, x, base - h);
  g.closePath();
  brush(g, 0xFFFBEA, 0.8 * a);
  g.drawEllipse(x, base - h * 0.28, w * 0.32, h * 0.2);
}

// 0 at both ends of the loop and full from 0.05 to 0.94, so whatever is multiplied by it can
// restart unseen.
double loopFade(double t) { return ramp(t, 0, 0.05) * (1 - ramp(t, 0.94, 1)); }

}  // namespace mixora::art::help
