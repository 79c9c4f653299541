#include "art/tools/vessel/VesselArt.h"

#include <algorithm>
#include <cmath>

#include "art/Draw.h"

namespace mixora::art {

namespace {

// Line widths follow the picture's size, tuned on a 750 px wide screen.
double unit(double w) { return std::max(w / 750, 0.4); }

engine::NodePtr still(const char* name) {
  auto n = engine::make(name);
  n->mouseEnabled = false;
  n->mouseChildren = false;
  return n;
}

// Glass: a faint vertical gradient, brighter at the top edge.
engine::Fill glass(double y0, double y1, double top, double bottom) {
  return engine::linearGradient(0, y0, 0, y1, {{0, kWhite, top}, {1, kWhite, bottom}});
}

}  // namespace

engine::NodePtr makeLid(double w) {
  const double s = unit(w), hw = w / 2;
  const double bar = 26 * s, skirt = 46 * s, tab = 22 * s, r = 7 * s;
  auto n = engine::make("lidPicture");
  n->mouseEnabled = false;
  n->mouseChildren = false;

  auto body = still("body");
  body->cacheAsImage = true;
  Graphics& g = body->graphics;
  // The plate with a skirt at each end that grips the vessel's walls.
  auto outline = [&] {
    g.moveTo(-hw, 0);
    g.lineTo(hw, 0);
    g.lineTo(hw, skirt - r);
    g.curveTo(hw, skirt, hw - r, skirt);
    g.lineTo(hw - tab + r, skirt);
    g.curveTo(hw - tab, skirt, hw - tab, skirt - r);
    g.lineTo(hw - tab, bar);
    g.lineTo(-hw + tab, bar);
    g.lineTo(-hw + tab, skirt - r);
    g.curveTo(-hw + tab, skirt, -hw + tab - r, skirt);
    g.lineTo(-hw + r, skirt);
    g.curveTo(-hw, skirt, -hw, skirt - r);
    g.closePath();
  };
  brush(g, glass(0, skirt, 0.22, 0.06));
  outline();
  g.endFill();
  pen(g, 2.4 * s, kWhite, 0.85);
  outline();
  // Light along the plate and a softer inner edge.
  pen(g, 1.6 * s, kWhite, 0.45);
  g.moveTo(-hw + tab + 14 * s, 7 * s);
  g.lineTo(hw - tab - 14 * s, 7 * s);
  pen(g, 1.2 * s, kMist, 0.3);
  g.moveTo(-hw + tab + 6 * s, bar - 5 * s);
  g.lineTo(hw - tab - 6 * s, bar - 5 * s);
  // Grip ridges in the middle.
  pen(g, 2 * s, kMist, 0.7);
  for (int i = -3; i <= 3; ++i) {
    g.moveTo(i * 12 * s, 9 * s);
    g.lineTo(i * 12 * s, bar - 9 * s);
  }
  n->addChild(body);

  auto seal = still("seal");
  Graphics& k = seal->graphics;
  brush(k, engine::linearGradient(0, bar, 0, bar + 14 * s,
                                  {{0, kCyan, 0.35}, {1, kCyan, 0}}));
  k.drawRect(-hw + tab, bar, w - 2 * tab, 14 * s);
  k.endFill();
  pen(k, 2 * s, kCyan, 0.95);
  k.moveTo(-hw + tab, bar);
  k.lineTo(hw - tab, bar);
  seal->alpha = 0;
  n->addChild(seal);
  return n;
}

engine::NodePtr makeFilterMesh(double w) {
  const double s = unit(w), hw = w / 2;
  const double bar = 14 * s, sag = 58 * s, inset = 18 * s;
  auto n = still("filterPicture");
  n->cacheAsImage = true;
  Graphics& g = n->graphics;
  // The sag is a parabola from one end of the frame to the other.
  const double x0 = -hw + inset, x1 = hw - inset;
  auto sagAt = [&](double x) {
    double t = (x - x0) / (x1 - x0);
    return bar + 4 * t * (1 - t) * sag;
  };
  // Paper-thin cloth under the frame.
  brush(g, glass(bar, bar + sag, 0.12, 0.03));
  g.moveTo(x0, bar);
  g.curveTo(0, bar + 2 * sag, x1, bar);
  g.closePath();
  g.endFill();
  // The weave: vertical threads and one thread following the sag half way down.
  pen(g, 1.1 * s, kMist, 0.4);
  const double step = 16 * s;
  for (double x = x0 + step; x < x1 - step / 2; x += step) {
    g.moveTo(x, bar);
    g.lineTo(x, sagAt(x));
  }
  for (double f : {0.35, 0.7}) {
    g.moveTo(x0, bar);
    g.curveTo(0, bar + 2 * sag * f, x1, bar);
  }
  pen(g, 2.2 * s, kWhite, 0.8);
  g.moveTo(x0, bar);
  g.curveTo(0, bar + 2 * sag, x1, bar);
  // The frame bar and its clips at both walls.
  brush(g, glass(0, bar, 0.3, 0.1));
  g.drawRoundRect(-hw, 0, w, bar, bar / 2);
  g.endFill();
  pen(g, 2.4 * s, kWhite, 0.85);
  g.drawRoundRect(-hw, 0, w, bar, bar / 2);
  for (double side : {-1.0, 1.0}) {
    double cx = side * (hw - 10 * s);
    brush(g, kWhite, 0.12);
    g.drawRoundRect(cx - 8 * s, 0, 16 * s, 34 * s, 5 * s);
    g.endFill();
    pen(g, 2 * s, kWhite, 0.8);
    g.drawRoundRect(cx - 8 * s, 0, 16 * s, 34 * s, 5 * s);
  }
  // A few drops caught in the mesh catch the light.
  brush(g, kWhite, 0.55);
  for (double f : {-0.31, 0.08, 0.27}) g.drawCircle(f * w, sagAt(f * w) - 3 * s, 2.4 * s);
  g.endFill();
  return n;
}

engine::NodePtr makeSeparatorPlate(double w, double h) {
  const double s = unit(w), hw = w / 2;
  const double plate = h * 0.5, tabW = w * 0.09, tabH = h * 0.3;
  auto n = engine::make("separatorPicture");
  n->mouseEnabled = false;
  n->mouseChildren = false;

  auto body = still("body");
  body->cacheAsImage = true;
  Graphics& g = body->graphics;
  brush(g, glass(0, plate, 0.08, 0.22));
  g.drawRect(-hw, 0, w, plate);
  g.endFill();
  // Two pull tabs under the plate, clear of the icons along the top.
  for (double cx : {-w * 0.2, w * 0.2}) {
    brush(g, glass(plate, plate + tabH, 0.2, 0.08));
    g.drawRoundRect(cx - tabW / 2, plate - 8 * s, tabW, tabH + 8 * s, 10 * s);
    g.endFill();
    pen(g, 2.2 * s, kWhite, 0.8);
    g.drawRoundRect(cx - tabW / 2, plate - 8 * s, tabW, tabH + 8 * s, 10 * s);
    pen(g, 2 * s, kMist, 0.7);
    g.moveTo(cx - tabW * 0.22, plate + tabH * 0.55);
    g.lineTo(cx + tabW * 0.22, plate + tabH * 0.55);
  }
  // The plate's lower face is the bright edge the lumps gather under.
  pen(g, 2.6 * s, kWhite, 0.9);
  g.moveTo(-hw, plate);
  g.lineTo(hw, plate);
  pen(g, 1.4 * s, kWhite, 0.35);
  g.moveTo(-hw, plate * 0.55);
  g.lineTo(hw, plate * 0.55);
  n->addChild(body);

  // Chevrons pointing up: the lumps' gravity is turned towards the plate.
  auto arrows = still("arrows");
  Graphics& a = arrows->graphics;
  const double cy = plate + h * 0.16, ch = h * 0.08, cw = 9 * s;
  for (int i = 0; i < 9; ++i) {
    double cx = (i - 4) * w * 0.1;
    if (i == 0 || i == 8 || i == 2 || i == 6) continue;  // the icons and the tabs sit there
    pen(a, 2 * s, i % 2 ? kCyan : kViolet, 0.85);
    a.moveTo(cx - cw, cy + ch / 2);
    a.lineTo(cx, cy - ch / 2);
    a.lineTo(cx + cw, cy + ch / 2);
  }
  arrows->alpha = 0;
  n->addChild(arrows);
  return n;
}

std::shared_ptr<engine::Clip> makeBlade(double w, double h) {
  const double s = unit(w);
  const double hubY = -h * 0.24, span = w * 0.36;
  auto clip = engine::make<engine::Clip>(1);
  clip->name = "theBlade";
  // Fixes the clip's bounds at w by h.
  hitRect(clip->graphics, -w / 2, -h / 2, w, h);

  auto base = still("base");
  base->cacheAsImage = true;
  Graphics& g = base->graphics;
  // Shaft from the hub down into the housing below the edge.
  brush(g, glass(hubY, 0, 0.35, 0.15));
  g.drawRoundRect(-5 * s, hubY, 10 * s, -hubY + h * 0.3, 4 * s);
  g.endFill();
  pen(g, 1.8 * s, kMist, 0.8);
  g.drawRoundRect(-5 * s, hubY, 10 * s, -hubY + h * 0.3, 4 * s);
  // Housing dome rising over the floor.
  const double domeW = w * 0.09, domeY = -h * 0.06;
  brush(g, glass(domeY, h * 0.1, 0.2, 0.05));
  g.moveTo(-domeW, h * 0.1);
  g.curveTo(-domeW, domeY, 0, domeY);
  g.curveTo(domeW, domeY, domeW, h * 0.1);
  g.closePath();
  g.endFill();
  pen(g, 2.2 * s, kWhite, 0.8);
  g.moveTo(-domeW, h * 0.1);
  g.curveTo(-domeW, domeY, 0, domeY);
  g.curveTo(domeW, domeY, domeW, h * 0.1);
  clip->addChild(base);

  // Two tapered wings, thick at the hub and thin at the tips.
  auto wings = [&](Graphics& k) {
    for (double side : {-1.0, 1.0}) {
      k.moveTo(0, -7 * s);
      k.curveTo(side * span * 0.55, -14 * s, side * span, -3 * s);
      k.curveTo(side * span * 1.02, 0, side * span, 2 * s);
      k.curveTo(side * span * 0.5, 10 * s, 0, 7 * s);
      k.closePath();
    }
  };
  auto blade = still("blade");
  blade->y = hubY;
  Graphics& b = blade->graphics;
  brush(b, engine::linearGradient(0, -14 * s, 0, 10 * s,
                                  {{0, kWhite, 0.3}, {1, kWhite, 0.06}}));
  wings(b);
  b.endFill();
  pen(b, 2.2 * s, kWhite, 0.9);
  wings(b);
  clip->addChild(blade);

  auto bevel = still("bevel");
  bevel->y = hubY;
  Graphics& v = bevel->graphics;
  pen(v, 1.8 * s, kCyan, 0.95);
  for (double side : {-1.0, 1.0}) {
    v.moveTo(side * 10 * s, -8 * s);
    v.curveTo(side * span * 0.55, -13 * s, side * span * 0.97, -3 * s);
  }
  clip->addChild(bevel);

  // The hub cap over the wings.
  auto hub = still("hub");
  hub->y = hubY;
  hub->cacheAsImage = true;
  Graphics& c = hub->graphics;
  brush(c, kWhite, 0.18);
  c.drawEllipse(0, 0, 13 * s, 9 * s);
  c.endFill();
  pen(c, 2 * s, kWhite, 0.9);
  c.drawEllipse(0, 0, 13 * s, 9 * s);
  clip->addChild(hub);

  clip->mouseEnabled = false;
  clip->mouseChildren = false;
  return clip;
}

}  // namespace mixora::art
