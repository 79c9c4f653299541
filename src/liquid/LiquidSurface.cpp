// The surface: where it lies for the volume and the tilt, its depth and waves, the
// drawing of body, sheen and floor, and the geometric questions about it.
#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "lab/Lab.h"
#include "art/Art.h"
#include "device/Ameter.h"
#include "device/PointTransform.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "liquid/Liquid.h"
#include "liquid/LiquidParticles.h"
#include "sound/SoundBot.h"

namespace mixora {

using engine::Random;
using platform::Point;

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 180 / kPi;

engine::NodePtr layer(const char* name) {
  auto n = engine::make(name);
  n->mouseEnabled = false;
  n->mouseChildren = false;
  return n;
}

const char* waterlap(int r) { return r == 1 ? "Au_Waterlap1" : r == 2 ? "Au_Waterlap2" : "Au_Waterlap3"; }
const char* shake(int r) { return r == 1 ? "Au_Shake1" : r == 2 ? "Au_Shake2" : "Au_Shake3"; }
int pick3() { return std::min(2, static_cast<int>(Random::next() * 3)); }
}  // namespace

void Liquid::init(engine::Stage* stage, engine::NodePtr effectPlace, engine::NodePtr effectPlaceUp) {
  EffectPlace = std::move(effectPlace);
  EffectPlaceUp = std::move(effectPlaceUp);
  makeSoftPlace();
  BubblePlace = layer("BubblePlace");
  Below = layer("Below");
  Ice = layer("Ice");
  Ice->cacheAsImage = true;
  Ice->visible = false;
  base = art::makeFloor();
  base->mouseEnabled = base->mouseChildren = false;
  // Squashed to a sliver or stretched tall when laid flat, one cached image would be
  // drawn far from the scale it was made at, cut and off centre: the picture is drawn
  // at its size instead, again only when that changes.
  Surface = layer("Surface");
  Surface->blend = platform::Blend::Screen;
  DropPlace = layer("DropPlace");
  SmokePlace = layer("SmokePlace");
  SmokePlace->renderScale = 0.125;  // soft puffs: an eighth of the resolution is plenty
  SmokePlace->reducedEvery = 2;     // and they drift slowly enough to be drawn every other frame
  LiquidPourIn = std::make_shared<PourIn>();
  for (auto& n : {BubblePlace, Below, Ice, base, Surface, DropPlace, SmokePlace}) addChild(n);
  addChild(LiquidPourIn);
  base->x = Window::getWidth(50);
  base->y = Window::getHeight();
  floorHeight_ = -1;
  mouseEnabled = mouseChildren = false;
  calcColor();
  liquidY = 0;
  liquidX = Window::getWidth(50);
  stage_ = stage;
  if (stage_) {
    frameHook_ = stage_->addFrameHook([this] {
      if (!lab || lab->Running) redraw();
    });
  }
}

void Liquid::teardown() {
  if (stage_ && frameHook_) engine::Stage::removeHook(stage_, frameHook_);
  frameHook_ = 0;
  stage_ = nullptr;
  // Particles in the shell's layers would otherwise outlive the liquid they count in.
  for (auto& place : {EffectPlace, EffectPlaceUp}) {
    if (!place) continue;
    auto kids = place->children();
    for (auto& k : kids)
      if (dynamic_cast<LiquidParticle*>(k.get())) k->removeFromParent();
  }
  if (SoftPlace) SoftPlace->removeFromParent();
  SoftPlace = nullptr;
  removeChildren();
  SoundBot::streamStop("Au_Pour");
  SoundBot::streamStop("Au_PourIn");
}

void Liquid::redraw() {
  calcAngle();
  calcColor();
  updateColligative();
  calcVolume();
  calcTemp();
  if (realVolume > 0) {
    calcDepth();
    calcWave();
    reposition();
  } else {
    depth = 0;
  }
  pourTraffic();
  setPlaces();
  if (realVolume > 0) {
    drawSurface();
    drawBelowLiquid();
  }
  drawIce();
  drawVolatilize();
  drawPourin();
  drawBase();
}

Liquid::Placement Liquid::place(double V, double angle, bool closed, double W, double H) {
  Placement p;
  double t = std::tan(angle);
  auto span = [&] {
    p.lie = Lie::Span;
    p.liquidX = W / 2;
    p.liquidY = V / W;
    p.liquidWidth = W;
  };
  auto corner = [&](double a) {
    p.lie = Lie::Corner;
    p.liquidY = std::sqrt(2 * V * a) / 2;
    p.liquidX = p.liquidY / a;
    p.liquidWidth = 2 * p.liquidX;
  };
  if (!closed) {
    if (t > triTan(V, W)) {
      corner(t);
    } else if (t < -triTan(V, W)) {
      corner(-t);
      p.liquidX = W - p.liquidX;
    } else {
      span();
    }
    return p;
  }
  double a = std::fabs(t);
  auto wall = [&] {
    p.lie = Lie::Wall;
    p.liquidY = H / 2;
    p.liquidX = V / H;
    p.liquidWidth = H / a;
  };
  if (V / W <= H / 2) {
    if (a < triTan(V, W)) span();
    else if (a < pourTan(V, H)) corner(a);
    else wall();
  } else {
    double A = W * H - V;
    if (a < triTan(A, W)) {
      span();
    } else if (a < pourTan(A, H)) {
      p.lie = Lie::AirCorner;
      p.liquidY = H - std::sqrt(2 * A * a) / 2;
      p.liquidX = W - (H - p.liquidY) / a;
      p.liquidWidth = 2 * (W - p.liquidX);
    } else {
      wall();
    }
  }
  if (angle < 0) p.liquidX = W - p.liquidX;
  if (std::fabs(angle) > kPi / 2) p.liquidY = H - p.liquidY;
  return p;
}

void Liquid::reposition() {
  const double W = Window::W, H = Window::H, V = liquidVolume;
  liquidHeight = V / W;
  if (realVolume <= 0) {
    pourStop();
    return;
  }
  const bool closed = capLocked(), filtered = filterLocked();
  const double t = std::tan(angle);
  auto apply = [&](const Placement& p) {
    liquidX = p.liquidX;
    liquidY = p.liquidY;
    liquidWidth = p.liquidWidth;
  };
  if (!closed && !filtered) {
    if (std::fabs(angle) >= tooMuchAngle) {
      clearLiquid();
      return;
    }
    Placement p = place(V, angle, false, W, H);
    apply(p);
    if (p.lie == Lie::Corner) {
      if (std::fabs(t) > pourTan(V, H)) pourOut((2 * liquidY - H) * pourSpeedRatio);
      else pourStop();
    } else {
      double overflow = std::fabs(t * W / 2) + liquidY - H;
      if (overflow > 0) pourOut(overflow * pourSpeedRatio);
      else pourStop();
    }
    return;
  }
  Placement p = place(V, angle, true, W, H);
  apply(p);
  if (std::fabs(angle) >= tooMuchAngle) pourOut(10);
  else pourStop();
  if (p.lie == Lie::Wall && filtered) pourOut(liquidHeight <= H / 2 ? 20 : 10);
}

void Liquid::calcDepth() {
  const double H = Window::H;
  double z = std::fabs(Ameter::zfact);
  targetDepth = z > 0.12 ? z * H * depthRatio : 0.03 * H * depthRatio;
  double ratio = 0.42 * visco + std::fabs(targetDepth - depth) / H * visco;
  depth += (targetDepth - depth) * ratio;
}

void Liquid::calcWave() {
  const double TW = Macro::TW;
  if (ct > 0) ct -= 0.5;
  else ct = 0;
  if (wave != 0) waveSpeed -= (wave * visco / 2) * TW;
  waveSpeed *= 0.9;
  wave += waveSpeed * TW;
  if (std::fabs(wave) < Window::getWidth(4) && std::fabs(waveSpeed) < 4) wave = waveSpeed = 0;
  if (waveAngle != 0) waveAngleSpeed -= waveAngle * 0.001 * TW;
  waveAngleSpeed *= 0.9;
  waveAngle += waveAngleSpeed * TW;
  if (std::fabs(waveAngle) < 1 && std::fabs(waveAngleSpeed) < 2) waveAngle = waveAngleSpeed = 0;
}

void Liquid::startWave(double force) {
  wave = Window::getWidth(force) * visco;
  waveSpeed = -wave * std::fabs(force / 200);
  int r = pick3();
  if (std::fabs(force) < 26) {
    if (Random::next() < 0.5 * visco) {
      double x = Random::next() < 0.5 ? Window::getWidth(104) : Window::getWidth(-4);
      // A splash of a negative size would be drawn upside down.
      createDrop(x, Window::H, std::fabs(force * 0.5), color, true);
      SoundBot::play(waterlap(r), std::fabs(force / 2), SoundBot::panAt(x, Window::W));
    }
  } else if (Random::next() < 0.2 * visco) {
    SoundBot::play(shake(r), std::fabs(force / 10));
  }
}

void Liquid::startSpread(double x, double amount) {
  if (hooks.startSpread) {
    hooks.startSpread(x, amount);
    return;
  }
  amount = std::min(amount, spreadThreshold);
  double w = Window::getWidth(amount * (1 + Random::next())) * visco;
  wave = x > Window::W / 2 ? w : -w;
  waveSpeed = -wave * std::fabs(amount / 50) * visco;
}

void Liquid::startBlendWave(double x, double y, double speed) {
  if (!(liquidVolume > 0) || isFrozen) return;
  if (Random::next() < speed * 0.4) addBubble(x, y - Window::getHeight(7), 1);
  double e = 1 - realVolume / getCapVolume();
  wave = x * e * 0.2;
  waveSpeed = speed * 0.5 * e;
  ct = Window::getHeight(3) * speed;
  int r = pick3();
  if (Random::next() < speed) SoundBot::play(waterlap(r), 0.8);
}

void Liquid::addDropLiquid(double x, double y, double force, double amount, const Chem* chem) {
  Point c{liquidX, Window::H - liquidY};
  Point p = PointTransform::rotatePoint({x, y}, c, -angle);
  if (liquidVolume == 0) {
    waveAngle = (Random::next() * 30 - 15) / kDeg;
    waveAngleSpeed = -waveAngle * 0.02 * Macro::TW;
  }
  if (chem) addArriving(amount, chem);
  else if (amount != 0) addVolume(amount, nullptr);
  if (force != 0) {
    createDrop(p.x, p.y, force);
    createBubble(p.x, p.y, force);
    startSpread(p.x, force * 8);
  } else {
    SoundBot::play("Au_Putdown_liquid", amount / 2);
    createBubble(p.x, p.y, amount);
    startSpread(p.x, amount);
  }
}

std::array<Point, 9> Liquid::halfPoints(double x, double y, double w0, double h, bool upper) const {
  const double S2 = std::sqrt(2.0);
  double cs = std::cos(angle);
  double w = std::fabs(cs) > 1e-9 ? std::fabs(w0 / cs) : std::fabs(w0) * 1e9;
  double s = upper ? -1 : 1, u = wave * s;
  double c1 = w / 2 * (S2 - 1), c2 = w / 2 * S2 / 2, k = h / w * s;
  double r = angle < 0 ? -1 : 1;
  Point p[9] = {
      {x + r * w / 2, y},
      {x + r * w / 2 + u * S2 / 2, y + (c1 + u * S2 / 4) * k},
      {x + r * c2 + u * S2 / 2, y + (c2 + u) * k},
      {x + r * c1 + u, y + (w / 2 + u * S2 / 2) * k},
      {x + u * S2 / 2, y + (w / 2) * k},
      {x - r * c1 + u, y + (w / 2 - u * S2 / 2) * k},
      {x - r * c2 + u * S2 / 2, y + (c2 - u) * k},
      {x - r * w / 2 + u * S2 / 2, y + (c1 - u * S2 / 4) * k},
      {x - r * w / 2, y},
  };
  static constexpr double kChurn[9] = {0, 1, 1.1, 1.1, 1.4, 1.1, 1.1, 1, 0};
  std::array<Point, 9> out;
  for (int i = 0; i < 9; ++i) {
    out[i] = PointTransform::rotatePoint(p[i], {x, y}, angle);
    out[i].y += kChurn[i] * ct;
  }
  return out;
}

Point Liquid::halfEllipse(engine::Graphics& g, double x, double y, double w0, double h, bool upper,
                          bool moveFirst) const {
  std::array<Point, 9> p = halfPoints(x, y, w0, h, upper);
  if (moveFirst) g.moveTo(p[0].x, p[0].y);
  else g.lineTo(p[0].x, p[0].y);
  for (int i = 1; i < 9; i += 2) g.curveTo(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
  return p[0];
}

// Level and across the whole width, the glow under the lip is a band whose rows
// between the lip's lowest point and the band's highest are full: drawn as the part
// under the curve, a box on whole pixel rows (which the canvas lays fast) and the part
// above the lower curve. The same region, the same gradient.
bool Liquid::drawGlowInParts(engine::Graphics& g, const platform::Fill& glow, double band) const {
  if (angle != 0) return false;
  const auto lip = halfPoints(0, 0, liquidWidth, depth, false);
  const Point origin = Surface->localToGlobal({0, 0});
  const double left = lip[8].x, right = lip[0].x;
  if (lip[0].y != 0 || lip[8].y != 0 || origin.x + left != std::floor(origin.x + left) ||
      origin.x + right != std::floor(origin.x + right))
    return false;
  double low = -INFINITY, high = INFINITY;
  for (auto& q : lip) low = std::max(low, q.y), high = std::min(high, q.y);
  const double r0 = std::ceil(low + origin.y) - origin.y, r1 = std::floor(high + band + origin.y) - origin.y;
  if (!(r1 - r0 >= 8)) return false;
  g.moveTo(lip[0].x, lip[0].y);
  for (int i = 1; i < 9; i += 2) g.curveTo(lip[i].x, lip[i].y, lip[i + 1].x, lip[i + 1].y);
  g.lineTo(left, r0);
  g.lineTo(right, r0);
  g.closePath();
  g.endFill();
  g.beginGradientFill(glow);
  g.drawRect(left, r0, right - left, r1 - r0);
  g.endFill();
  g.beginGradientFill(glow);
  g.moveTo(left, r1);
  g.lineTo(left, band);
  for (int i = 7; i > 0; i -= 2) g.curveTo(lip[i].x, lip[i].y + band, lip[i - 1].x, lip[i - 1].y + band);
  g.lineTo(right, r1);
  g.closePath();
  return true;
}

void Liquid::drawSurface() {
  const double W = Window::W, H = Window::H;
  Surface->x = liquidX;
  Surface->y = H - liquidY;
  engine::Graphics& g = Surface->graphics;
  g.clear();
  double d = std::max(depth, 0.5);
  platform::Fill f;
  f.kind = platform::Fill::Radial;
  f.r = 1;
  f.stops = {{195.0 / 255, colorArraySurface[0], alphaArraySurface[0]},
             {1, colorArraySurface[1], alphaArraySurface[1]}};
  f.matrix = platform::Matrix::rotateDeg(angle * kDeg) * platform::Matrix::translate(0, -0.3 * d) *
             platform::Matrix::scale(0.7 * W, 0.7 * d);
  g.beginGradientFill(f);
  Point p0 = halfEllipse(g, 0, 0, liquidWidth, depth, true, true);
  halfEllipse(g, 0, 0, liquidWidth, depth, false, true);
  g.endFill();
  (void)p0;
  // Light caught just under the surface: a band along the line, fading into the body.
  double cs = std::cos(angle), sn = std::sin(angle);
  double half = std::fabs(cs) > 1e-6 ? std::fabs(liquidWidth / cs) / 2 : W;
  double band = H * 0.07 * (0.6 + 0.4 * (1 - colorAlpha));
  Point n{-sn, cs}, e{cs * half, sn * half};
  platform::Fill glow;
  glow.kind = platform::Fill::Linear;
  glow.x0 = n.x * depth * 0.5, glow.y0 = n.y * depth * 0.5;
  glow.x1 = n.x * band, glow.y1 = n.y * band;
  glow.stops = {{0, 0xFFFFFF, 0.085}, {0.35, 0xFFFFFF, 0.03}, {1, 0xFFFFFF, 0}};
  g.beginGradientFill(glow);
  // Under the near lip, following its curve: a straight top edge would cross the
  // surface as a seam once the vessel lies back.
  if (!drawGlowInParts(g, glow, band)) {
    auto lip = halfPoints(0, 0, liquidWidth, depth, false);
    g.moveTo(lip[0].x, lip[0].y);
    for (int i = 1; i < 9; i += 2) g.curveTo(lip[i].x, lip[i].y, lip[i + 1].x, lip[i + 1].y);
    g.lineTo(lip[8].x + n.x * band, lip[8].y + n.y * band);
    for (int i = 7; i > 0; i -= 2)
      g.curveTo(lip[i].x + n.x * band, lip[i].y + n.y * band, lip[i - 1].x + n.x * band, lip[i - 1].y + n.y * band);
    g.closePath();
  }
  g.endFill();
  // The near lip catches the light: a thin rim along the front half, brightest left of
  // the middle where the light falls.
  platform::Fill rim;
  rim.kind = platform::Fill::Linear;
  rim.x0 = -e.x, rim.y0 = -e.y, rim.x1 = e.x, rim.y1 = e.y;
  rim.stops = {{0, 0xFFFFFF, 0.12}, {0.35, 0xFFFFFF, 0.42}, {0.7, 0xFFFFFF, 0.2}, {1, 0xFFFFFF, 0.1}};
  double lw = std::max(1.2, H * 0.0016);
  g.beginGradientFill(rim);
  // A thin crescent: along the front half, and back along the same half lifted by the
  // line width (two filled halves would light the whole front and draw a seam).
  {
    auto outer = halfPoints(0, 0, liquidWidth, depth, false);
    auto inner = halfPoints(0, -lw, liquidWidth, std::max(depth - 2 * lw, 0.0), false);
    g.moveTo(outer[0].x, outer[0].y);
    for (int i = 1; i < 9; i += 2) g.curveTo(outer[i].x, outer[i].y, outer[i + 1].x, outer[i + 1].y);
    g.lineTo(inner[8].x, inner[8].y);
    for (int i = 7; i > 0; i -= 2) g.curveTo(inner[i].x, inner[i].y, inner[i - 1].x, inner[i - 1].y);
    g.closePath();
  }
  g.endFill();
}

void Liquid::drawBelowLiquid() {
  const double W = Window::W, H = Window::H;
  engine::Graphics& g = Below->graphics;
  g.clear();
  const double a = angle;
  const double top = H - liquidY;
  double gy;
  Point corners[3];
  if (a < -kPi / 2) {
    gy = -(H - liquidY);
    corners[0] = {0, 0}, corners[1] = {W, 0}, corners[2] = {W, H};
  } else if (a < 0) {
    gy = top - depth;
    corners[0] = {W, 0}, corners[1] = {W, H}, corners[2] = {0, H};
  } else if (a > kPi / 2) {
    gy = -(H - liquidY);
    corners[0] = {W, 0}, corners[1] = {0, 0}, corners[2] = {0, H};
  } else {
    gy = top - depth;
    corners[0] = {0, 0}, corners[1] = {0, H}, corners[2] = {W, H};
  }
  Point c{liquidX - W / 2 + H / 4, gy + H / 4};
  Point dir{-std::sin(a), std::cos(a)};
  double half = H / 4;
  platform::Fill f;
  f.kind = platform::Fill::Linear;
  f.x0 = c.x - dir.x * half, f.y0 = c.y - dir.y * half;
  f.x1 = c.x + dir.x * half, f.y1 = c.y + dir.y * half;
  f.stops = {{0, colorArray[0], alphaArray[0]},
             {0.45, colorArray[0], alphaArray[0] * 0.55 + alphaArray[1] * 0.45},
             {1, colorArray[1], alphaArray[1]}};
  g.beginGradientFill(f);
  // Level and across the whole width, the body is the band under the surface's curve
  // and a box below it from a whole pixel row down: the canvas lays such a box fast.
  const auto far = halfPoints(liquidX, top, liquidWidth, depth, true);
  double lowest = -INFINITY;
  for (auto& q : far) lowest = std::max(lowest, q.y);
  const Point origin = Below->localToGlobal({0, 0});
  const double row = std::ceil(lowest + origin.y) - origin.y;
  if (a == 0 && far[0].x == W && far[8].x == 0 && row < H && origin.x == std::floor(origin.x)) {
    Point s = halfEllipse(g, liquidX, top, liquidWidth, depth, true, true);
    startX = s.x;
    startY = s.y;
    g.lineTo(far[8].x, row);
    g.lineTo(far[0].x, row);
    g.closePath();
    g.endFill();
    g.beginGradientFill(f);
    g.drawRect(0, row, W, H - row);
    g.endFill();
    return;
  }
  Point s = halfEllipse(g, liquidX, top, liquidWidth, depth, true, true);
  startX = s.x;
  startY = s.y;
  for (auto& k : corners) g.lineTo(k.x, k.y);
  g.lineTo(startX, startY);
  g.endFill();
}

void Liquid::drawBase() {
  if (!base) return;
  double h = 2 * std::max(depth, 0.0);
  // Seen from above, the floor lies under the surface, never across it: over a shallow
  // liquid its ring flattens to stay below the near edge of the surface.
  if (realVolume > 0) h = std::min(h, std::max(liquidY - 0.5 * depth - Window::getHeight(1), 0.0));
  // A floor squashed flat has no picture; a zero scale would also leave the drawing
  // transform without an inverse.
  base->visible = h > 0.01;
  if (base->visible && std::fabs(h - floorHeight_) > 0.05) {
    floorHeight_ = h;
    art::drawFloor(base->graphics, Window::getWidth(140), h);
  }
  base->alpha = (1 - colorAlpha) * 0.2;
}

void Liquid::setPlaces() {
  const double H = Window::H;
  double sx = liquidX, sy = H - liquidY, deg = angle * kDeg;
  for (auto& n : {BubblePlace, DropPlace}) {
    if (!n) continue;
    n->x = sx, n->y = sy, n->rotation = deg;
  }
  if (SmokePlace) SmokePlace->x = sx, SmokePlace->y = sy;
  if (auto* p = dynamic_cast<PourIn*>(LiquidPourIn.get())) {
    p->x = Window::W / 2;
    p->y = sy;
    p->length = sy + 20;
  }
}

double Liquid::getDepthScale() const { return depth / Window::W; }

double Liquid::getSubmerged(double x, double y) const {
  return ((Window::H - liquidY - y) + std::tan(angle) * (x - liquidX)) * std::fabs(std::cos(angle));
}

bool Liquid::hitTestDrop(double x, double y) const {
  if (y > Window::H) return true;
  if (!(realVolume > 0) || !Below || !Surface) return false;
  Point b = Below->globalToLocal({x, y});
  if (Below->graphics.hitTest(b.x, b.y)) return true;
  Point s = Surface->globalToLocal({x, y});
  return Surface->graphics.hitTest(s.x, s.y);
}

}  // namespace mixora
