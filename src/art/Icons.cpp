// The library, help and info icons: white line glyphs on a 200 px square.
#include <cmath>

#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

namespace {

constexpr double kHalf = 100;   // half the nominal square
constexpr double kLine = 7;     // stroke width of the glyphs
constexpr double kInk = 0.92;   // glyph opacity inside the icon
// The library icon is shown fully opaque (its fades test for exactly 1), the
// others at 0.8, so its glyph carries the softer white itself.
constexpr double kLibraryInk = 0.8;

std::shared_ptr<engine::Clip> squareClip(int frames, engine::Clip::Painter draw) {
  auto c = engine::make<engine::Clip>(frames);
  c->setPainter([draw](engine::Clip& clip, int f) {
    clip.graphics.clear();
    hitSquare(clip.graphics, kHalf);
    draw(clip, f);
  });
  return c;
}

// A rack of three test tubes, each holding a little coloured liquid. Drawn a little
// smaller than the other glyphs, since this icon is shown larger.
void drawRack(Graphics& g) {
  const double k = 0.86;
  const double xs[] = {-44 * k, 0, 44 * k};
  const uint32_t colors[] = {kCyan, kAmber, kViolet};
  const double levels[] = {-6 * k, 12 * k, 2 * k};
  const double hw = 13 * k, top = -70 * k, bottom = 46 * k, barTop = -34 * k, barBottom = -18 * k;
  const double gap = 5, end = 78 * k, post = 68 * k, foot = 80 * k, floor = 66 * k;
  for (int i = 0; i < 3; ++i) {
    double x = xs[i];
    // Liquid first, so the glass line sits over its edge.
    double r = hw - 5;
    brush(g, engine::linearGradient(0, levels[i], 0, bottom,
                                    {{0, colors[i], 0.9}, {1, colors[i], 0.6}}));
    g.moveTo(x - r, levels[i]);
    g.lineTo(x + r, levels[i]);
    g.lineTo(x + r, bottom - hw);
    g.arc(x, bottom - hw, r, 0, M_PI);
    g.closePath();
    pen(g, kLine, kWhite, kLibraryInk);
    g.moveTo(x - hw, top);
    g.lineTo(x - hw, bottom - hw);
    g.arc(x, bottom - hw, hw, M_PI, 0);
    g.lineTo(x + hw, top);
  }
  // The rack: a bar passing behind the tubes, two posts and a foot.
  pen(g, kLine, kWhite, kLibraryInk);
  double from = -end;
  for (int i = 0; i <= 3; ++i) {
    double to = i < 3 ? xs[i] - hw - gap : end;
    for (double y : {barTop, barBottom}) {
      g.moveTo(from, y);
      g.lineTo(to, y);
    }
    from = i < 3 ? xs[i] + hw + gap : end;
  }
  for (double s : {-1.0, 1.0}) {
    g.moveTo(s * end, barTop);
    g.lineTo(s * end, barBottom);
    g.moveTo(s * post, barBottom);
    g.lineTo(s * post, floor);
  }
  g.moveTo(-foot, floor);
  g.lineTo(foot, floor);
}

// Kept small in its square: the label of the page's top-right tile lies beside it.
void drawClose(Graphics& g) {
  pen(g, 3.5, kWhite, 0.35);
  g.drawCircle(0, 0, kCloseMarkRadius - 2);
  pen(g, kLine + 1, kWhite, kLibraryInk);
  g.moveTo(-24, -24);
  g.lineTo(24, 24);
  g.moveTo(24, -24);
  g.lineTo(-24, 24);
}

void drawGear(Graphics& g) {
  const int teeth = 8;
  const double R = 68, r = 52, P = 2 * M_PI / teeth, wr = 0.25, wt = 0.15;
  pen(g, kLine, kWhite, kInk);
  for (int k = 0; k < teeth; ++k) {
    double t = -M_PI / 2 + k * P;
    if (k == 0) g.moveTo(r * std::cos(t - P / 2), r * std::sin(t - P / 2));
    g.arc(0, 0, r, t - P / 2, t - wr);
    g.lineTo(R * std::cos(t - wt), R * std::sin(t - wt));
    g.arc(0, 0, R, t - wt, t + wt);
    g.lineTo(r * std::cos(t + wr), r * std::sin(t + wr));
    g.arc(0, 0, r, t + wr, t + P / 2);
  }
  g.closePath();
  g.drawCircle(0, 0, 21);
}

// Caption modes: formula, name, density, molar mass, solubility.
void drawMolecule(Graphics& g) {
  const double oy = 16, orr = 25, hr = 16, bond = 62;
  const double ang = 52.25 * M_PI / 180;  // half the angle of water
  glow(g, 0, oy, 60, 60, kCyan, 0.28);
  brush(g, kCyan, 0.35);
  g.drawCircle(0, oy, orr);
  pen(g, kLine, kWhite, kInk);
  g.drawCircle(0, oy, orr);
  for (double s : {-1.0, 1.0}) {
    double dx = s * std::sin(ang), dy = -std::cos(ang);
    double hx = dx * bond, hy = oy + dy * bond;
    pen(g, kLine, kWhite, kInk);
    g.drawCircle(hx, hy, hr);
    g.moveTo(dx * (orr + 5), oy + dy * (orr + 5));
    g.lineTo(hx - dx * (hr + 5), hy - dy * (hr + 5));
  }
}

void drawTag(Graphics& g) {
  // A name tag, turned a little, with a hole and two lines of writing.
  Poly tag;
  tag.push_back({-66, 0});
  addLine(tag, -38, -34, 1);
  addArc(tag, 52, -24, 10, -M_PI / 2, 0, 6);
  addArc(tag, 52, 24, 10, 0, M_PI / 2, 6);
  addLine(tag, -38, 34, 1);
  const double turn = -14;
  pen(g, kLine, kWhite, kInk);
  drawPoly(g, placed(tag, 4, 0, turn), true);
  Poly hole;
  addArc(hole, -40, 0, 7, 0, 2 * M_PI, 16);
  drawPoly(g, placed(hole, 4, 0, turn), true);
  pen(g, 6, kWhite, 0.6);
  Poly l1{{-18, -11}, {40, -11}}, l2{{-18, 11}, {22, 11}};
  drawPoly(g, placed(l1, 4, 0, turn), false);
  drawPoly(g, placed(l2, 4, 0, turn), false);
}

void drawFloatingBlock(Graphics& g) {
  const double surface = 8, bx = 30;
  // Liquid under the surface, fading downwards.
  brush(g, ellipseGradient(0, surface, 80, 64, {{0, kCyan, 0.42}, {0.6, kCyan, 0.2}, {1, kCyan, 0}}));
  g.drawRect(-80, surface, 160, 64);
  // The block rides half under.
  brush(g, kCyan, 0.25);
  g.drawRoundRect(-bx, -38, 2 * bx, 2 * bx + 6, 8);
  pen(g, kLine, kWhite, kInk);
  g.drawRoundRect(-bx, -38, 2 * bx, 2 * bx + 6, 8);
  pen(g, kLine, kWhite, kInk);
  g.moveTo(-74, surface);
  g.curveTo(-58, surface - 8, -44, surface);
  g.lineTo(-bx - 8, surface);
  g.moveTo(bx + 8, surface);
  g.lineTo(44, surface);
  g.curveTo(58, surface + 8, 74, surface);
  // A small arrow: the block pressing down.
  pen(g, 5, kWhite, 0.6);
  g.moveTo(0, -72);
  g.lineTo(0, -52);
  g.moveTo(-8, -60);
  g.lineTo(0, -51);
  g.lineTo(8, -60);
}

void drawBalance(Graphics& g) {
  pen(g, kLine, kWhite, kInk);
  g.moveTo(0, -56);
  g.lineTo(0, 58);
  g.moveTo(-34, 64);
  g.lineTo(34, 64);
  g.moveTo(-64, -40);
  g.lineTo(64, -40);
  brush(g, kWhite, kInk);
  g.drawCircle(0, -58, 8);
  for (double s : {-1.0, 1.0}) {
    double x = s * 58;
    pen(g, 4.5, kWhite, 0.75);
    g.moveTo(x, -40);
    g.lineTo(x - 24, 12);
    g.moveTo(x, -40);
    g.lineTo(x + 24, 12);
    brush(g, kWhite, 0.16);
    g.moveTo(x - 30, 12);
    g.curveTo(x, 44, x + 30, 12);
    g.closePath();
    pen(g, kLine, kWhite, kInk);
    g.moveTo(x - 30, 12);
    g.curveTo(x, 44, x + 30, 12);
    g.closePath();
  }
}

void drawDissolving(Graphics& g) {
  const double hw = 48, top = -62, bottom = 62, level = -14, r = 14;
  brush(g, engine::linearGradient(0, level, 0, bottom, {{0, kCyan, 0.18}, {1, kCyan, 0.42}}));
  g.moveTo(-hw + 4, level);
  g.lineTo(hw - 4, level);
  g.lineTo(hw - 4, bottom - r);
  g.arc(hw - r, bottom - r, r - 4, 0, M_PI / 2);
  g.arc(-hw + r, bottom - r, r - 4, M_PI / 2, M_PI);
  g.closePath();
  pen(g, kLine, kWhite, kInk);
  g.moveTo(-hw - 8, top - 4);
  g.lineTo(-hw, top + 4);
  g.lineTo(-hw, bottom - r);
  g.arc(-hw + r, bottom - r, r, M_PI, M_PI / 2);
  g.arc(hw - r, bottom - r, r, M_PI / 2, 0);
  g.lineTo(hw, top);
  pen(g, 4, kWhite, 0.7);
  g.moveTo(-hw + 6, level);
  g.lineTo(hw - 6, level);
  // Crystals at the bottom giving way to dots spread through the liquid.
  brush(g, kWhite, 0.9);
  g.drawRect(-26, 40, 13, 13);
  g.drawRect(-6, 44, 10, 10);
  struct D {
    double x, y, r, a;
  };
  const D dots[] = {{14, 36, 5, 0.8}, {-18, 18, 4.5, 0.7}, {24, 10, 4, 0.6},
                    {-2, 2, 3.5, 0.5}, {30, 46, 4, 0.75}, {-32, -2, 3, 0.45}};
  for (const D& d : dots) {
    brush(g, kWhite, d.a);
    g.drawCircle(d.x, d.y, d.r);
  }
}

}  // namespace

std::shared_ptr<engine::Clip> makeLibraryIcon() {
  return squareClip(2, [](engine::Clip& c, int f) {
    if (f == 1) drawRack(c.graphics);
    else drawClose(c.graphics);
  });
}

std::shared_ptr<engine::Clip> makeHelpIcon() {
  auto c = squareClip(1, [](engine::Clip& clip, int) { drawGear(clip.graphics); });
  auto badge = engine::make("iconNew");
  badge->x = 62;
  badge->y = -62;
  badge->mouseEnabled = false;
  Graphics& g = badge->graphics;
  glow(g, 0, 0, 34, 34, kCoral, 0.55);
  brush(g, kCoral, 1);
  g.drawCircle(0, 0, 15);
  brush(g, kWhite, 0.55);
  g.drawCircle(-4.5, -4.5, 5);
  c->addChild(badge);
  return c;
}

std::shared_ptr<engine::Clip> makeInfoIcon() {
  return squareClip(5, [](engine::Clip& c, int f) {
    Graphics& g = c.graphics;
    switch (f) {
      case 1: drawMolecule(g); break;
      case 2: drawTag(g); break;
      case 3: drawFloatingBlock(g); break;
      case 4: drawBalance(g); break;
      default: drawDissolving(g); break;
    }
  });
}

}  // namespace mixora::art
