#include "liquid/LiquidParticles.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "art/Draw.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/SharedPictures.h"
#include "liquid/Liquid.h"

namespace mixora {

using engine::Random;

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// ---- pictures ------------------------------------------------------------------

namespace liquidart {

uint32_t mix(uint32_t from, uint32_t to, double k) {
  auto ch = [&](int s) {
    double a = (from >> s) & 0xFF, b = (to >> s) & 0xFF;
    return static_cast<uint32_t>(std::clamp(a + (b - a) * k, 0.0, 255.0)) << s;
  };
  return ch(16) | ch(8) | ch(0);
}

void bubble(engine::Graphics& g, uint32_t c) {
  // A thin bright skin, clear inside, with a glint up left and a faint one down right.
  g.beginGradientFill(engine::radialGradient(
      0, 0, 50, {{0, c, 0.04}, {0.62, c, 0.1}, {0.84, c, 0.55}, {0.94, c, 0.9}, {1, c, 0}}));
  g.drawCircle(0, 0, 50);
  g.endFill();
  g.beginGradientFill(engine::radialGradient(-18, -20, 16, {{0, 0xFFFFFF, 0.95}, {1, 0xFFFFFF, 0}}));
  g.drawCircle(-18, -20, 16);
  g.endFill();
  g.beginGradientFill(engine::radialGradient(20, 22, 9, {{0, 0xFFFFFF, 0.45}, {1, 0xFFFFFF, 0}}));
  g.drawCircle(20, 22, 9);
  g.endFill();
}

void cloud(engine::Graphics& g, uint32_t c) {
  // Three soft lobes read as a wisp rather than a disc.
  static const double lobes[][3] = {{0, 0, 50}, {-18, 8, 30}, {16, -10, 28}};
  for (auto& l : lobes) {
    g.beginGradientFill(engine::radialGradient(
        l[0], l[1], l[2], {{0, c, 0.7}, {0.55, c, 0.35}, {1, c, 0}}));
    g.drawCircle(l[0], l[1], l[2]);
    g.endFill();
  }
}

void haze(engine::Graphics& g, uint32_t c) {
  // A broad, even murk with a few denser swirls: suspended grains, not smoke.
  g.beginGradientFill(engine::radialGradient(0, 0, 50, {{0, c, 0.75}, {0.6, c, 0.5}, {1, c, 0}}));
  g.drawCircle(0, 0, 50);
  g.endFill();
  static const double swirls[][3] = {{-20, -8, 22}, {18, 6, 20}, {2, 18, 16}, {-8, -22, 14}};
  for (auto& l : swirls) {
    g.beginGradientFill(engine::radialGradient(l[0], l[1], l[2], {{0, c, 0.45}, {1, c, 0}}));
    g.drawCircle(l[0], l[1], l[2]);
    g.endFill();
  }
}

void splash(engine::Graphics& g, int frame, uint32_t c) {
  g.clear();
  double t = (frame - 1) / 11.0;
  // The ripple ring where the surface was struck.
  double ra = (1 - t) * 0.55;
  double rx = 22 + 30 * t, ry = 5 + 3 * t;
  g.beginGradientFill(art::ellipseGradient(0, 0, rx, ry, {{0, c, 0}, {0.72, c, ra}, {1, c, 0}}));
  g.drawEllipse(0, 0, rx, ry);
  g.endFill();
  // The column thrown up in the first half.
  if (t < 0.55) {
    double h = 70 * std::sin(t / 0.55 * kPi), w = 9 * (1 - t);
    g.beginFill(c, 0.85);
    g.moveTo(-w, 0);
    g.curveTo(-w * 0.5, -h * 0.6, 0, -h);
    g.curveTo(w * 0.5, -h * 0.6, w, 0);
    g.closePath();
    g.endFill();
    g.beginFill(c, 0.95);
    g.drawCircle(0, -h - w * 0.6, w * 0.75);
    g.endFill();
  }
  // The crown's droplets fly out on arcs and fall back.
  static const double kDrops[][3] = {{-70, 0.9, 5}, {-42, 1.05, 6}, {-16, 1.2, 4.5},
                                     {12, 1.15, 5.5}, {38, 1.0, 6}, {66, 0.85, 4.5}};
  for (auto& d : kDrops) {
    double th = d[0] * kPi / 180, s = d[1];
    double x = std::sin(th) * 62 * s * t;
    double y = -(std::cos(th) * 120 * s * t - 105 * t * t);
    if (y > 2) continue;
    double r = d[2] * (1 - 0.55 * t);
    g.beginFill(c, 0.9);
    g.drawEllipse(x, y, r, r * 1.25);
    g.endFill();
  }
}

void leak(engine::Graphics& g, int frame, uint32_t c) {
  g.clear();
  // Nominal 100 high above the anchor (the surface), 12 wide at the top: a falling
  // stream, round-edged and clear at its rims, a little narrower as it speeds up.
  double top = -100, bottom = 0;
  if (frame <= 6) bottom = -100 + 100 * frame / 6.0;
  if (frame >= 34) top = -100 + 100 * (frame - 33) / 12.0;
  const double wob = std::sin(frame * 0.9) * 0.8;
  if (bottom - top >= 1) {
    auto body = [&](double y0, double y1, double a) {
      const double half = 6;
      auto w = [&](double y) { return half * (1 - 0.3 * (y + 100) / 100); };
      g.beginGradientFill(engine::linearGradient(-half, 0, half, 0,
                                                 {{0, c, 0}, {0.25, c, a * 0.8}, {0.5, c, a}, {0.75, c, a * 0.8}, {1, c, 0}}));
      g.moveTo(-w(y0), y0);
      g.curveTo(-(w(y0) + w(y1)) / 2 + wob, (y0 + y1) / 2, -w(y1), y1);
      g.lineTo(w(y1), y1);
      g.curveTo((w(y0) + w(y1)) / 2 + wob, (y0 + y1) / 2, w(y0), y0);
      g.closePath();
      g.endFill();
    };
    // The upper end thins out instead of stopping at an edge.
    const double fade = std::min(18.0, (bottom - top) / 2);
    for (int i = 0; i < 8; ++i) body(top + fade * i / 8, top + fade * (i + 1) / 8, 0.8 * (i + 1) / 9);
    body(top + fade, bottom, 0.8);
    // The glint down the stream, where it bends the light.
    g.beginFill(0xFFFFFF, 0.28);
    g.drawRoundRect(-2.4 + wob * 0.5, top + fade, 1.2, std::max(bottom - top - fade - 4, 0.0), 0.6);
    g.endFill();
    // Drops breaking off the falling column.
    for (int i = 0; i < 3; ++i) {
      double t = std::fmod(frame * 0.11 + i * 0.37, 1.0);
      double y = top + (bottom - top) * (0.4 + 0.6 * t), x = (i - 1) * 6.5 + wob;
      g.beginFill(c, 0.7);
      g.drawEllipse(x, y, 1.3, 1.9);
      g.endFill();
    }
  }
  // Where it meets the liquid: a crown thrown up and a ring running out.
  if (frame >= 6 && frame <= 44) {
    double t = std::fmod((frame - 6) / 8.0, 1.0);
    double k = frame >= 34 ? 1 - (frame - 34) / 11.0 : 1;
    g.beginGradientFill(engine::radialGradient(0, 0, 16, {{0, c, 0.55 * k}, {0.6, c, 0.3 * k}, {1, c, 0}}));
    g.drawEllipse(0, 0, 16 + 6 * t, 4 + 1.5 * t);
    g.endFill();
    g.lineStyle(0.7, 0xFFFFFF, 0.22 * (1 - t) * k);
    g.drawEllipse(0, 0, 10 + 22 * t, 2.5 + 5 * t);
    g.noLine();
    static const double kCrown[][2] = {{-9, 0.8}, {-4, 1.1}, {3, 1.0}, {8, 0.9}};
    for (auto& d : kCrown) {
      double x = d[0] * (1 + t), y = -(18 * d[1] * t - 22 * t * t);
      if (y > 0) continue;
      g.beginFill(c, 0.8 * k);
      g.drawEllipse(x, y, 1.6, 2.1);
      g.endFill();
    }
  }
}

void stream(engine::Graphics& g, int frame, double length, double width, uint32_t c, double alpha) {
  g.clear();
  if (frame <= 1) return;
  double top = -length, bottom = 0;
  if (frame < PourIn::kLoopFrom) bottom = -length + length * (frame - 1) / (PourIn::kLoopFrom - 1.0);
  if (frame >= PourIn::kTail)
    top = -length + length * (frame - PourIn::kTail + 1) / (PourIn::kFrames - PourIn::kTail + 1.0);
  if (bottom - top < 1) return;
  double half = width / 2, wob = std::sin(frame * 1.3) * width * 0.08;
  // Narrower as it falls and speeds up; a bright core along its middle.
  auto band = [&](double k, double a) {
    g.beginFill(c, a);
    g.moveTo(-half * k * 1.15, top);
    g.curveTo(-half * k + wob, (top + bottom) / 2, -half * k * 0.8, bottom);
    g.lineTo(half * k * 0.8, bottom);
    g.curveTo(half * k + wob, (top + bottom) / 2, half * k * 1.15, top);
    g.closePath();
    g.endFill();
  };
  band(1, alpha * 0.55);
  band(0.55, alpha * 0.8);
  g.beginFill(0xFFFFFF, 0.35);
  g.drawRect(-half * 0.12 + wob * 0.5, top, half * 0.16, bottom - top);
  g.endFill();
}

}  // namespace liquidart

// ---- objects -------------------------------------------------------------------

LiquidDrop::LiquidDrop(uint32_t color) : engine::Clip(kFrames) {
  name = "LiquidDrop";
  mouseEnabled = mouseChildren = false;
  setPainter([color](engine::Clip& c, int f) { liquidart::splash(c.graphics, f, color); });
  play();
}

void LiquidDrop::enterFrame() {
  if (currentFrame() >= kFrames) {
    stop();
    removeFromParent();
    return;
  }
  Clip::enterFrame();
}

namespace {
// Bubbles of a size and turn alike (within a pixel) copy one picture: a swept vessel
// turns them all every frame, and they would each be drawn anew.
std::shared_ptr<engine::SharedPictures> bubblePictures(const std::weak_ptr<Liquid>& liquid) {
  auto l = liquid.lock();
  if (!l) return nullptr;
  if (!l->BubblePictures) l->BubblePictures = std::make_shared<engine::SharedPictures>();
  return l->BubblePictures;
}
}  // namespace

Bubble::Bubble(std::weak_ptr<Liquid> liquid) : engine::Node("Bubble"), liquid_(std::move(liquid)) {
  mouseEnabled = mouseChildren = false;
  cacheAsSprite = true;
  sharedPictures = bubblePictures(liquid_);
  liquidart::bubble(graphics, 0xFFFFFF);
}

void Bubble::pop() {
  if (popped_) return;
  popped_ = true;
  if (auto l = liquid_.lock()) {
    unsigned& count = fizz ? l->fizzTotal : l->bubbleTotal;
    if (count > 0) --count;
  }
  removeFromParent();
}

void Bubble::enterFrame() {
  if (popped_) return;
  const double TW = Macro::TW;
  double drift = -Ameter::angle * 2 / kPi * Window::getWidth(1) * Random::look();
  if (ysp < Window::getHeight(1)) ysp += Window::getHeight(0.05);
  if (y <= yth) {
    // A boiling bubble breaks through the surface at once, with a little splash.
    if (burst) {
      if (auto l = liquid_.lock()) l->createDrop(l->getLiquidX() + x, Window::H - l->getLiquidY() + y,
                                                 0.05 + 8 * std::fabs(scaleX), 0, true);
      pop();
      return;
    }
    // Held just under the surface line, never above it, until it pops.
    y = std::max(yth - 4, 50 * std::fabs(scaleY));
    x += drift * TW;
    if (Random::look() < 0.03) pop();
  } else {
    y -= ysp * TW;
    x += xsp * TW;
    if (grow != 0) {
      scaleX = scaleY = std::max(0.0, scaleX * (1 + grow * TW));
      // A bubble that collapses in water below the boil is gone.
      if (scaleX < 0.015) pop();
    }
  }
}

AirBubble::AirBubble(std::weak_ptr<Liquid> liquid, uint32_t color)
    : engine::Node("AirBubble"), liquid_(std::move(liquid)), color_(color) {
  mouseEnabled = mouseChildren = false;
  cacheAsSprite = true;
  sharedPictures = bubblePictures(liquid_);
  liquidart::bubble(graphics, color);
}

void AirBubble::end() {
  if (ended_) return;
  ended_ = true;
  if (auto l = liquid_.lock())
    if (l->bubbleTotal > 0) --l->bubbleTotal;
  removeFromParent();
}

void AirBubble::enterFrame() {
  if (ended_) return;
  if (y <= yth || sp <= 1) {
    end();
    return;
  }
  // A bubble rising through the liquid bursts at its surface; one born in the air
  // fades out within a short climb.
  if (auto l = liquid_.lock()) {
    engine::Point p = localToGlobal({0, 0});
    const double under = -l->getSubmerged(p.x, p.y);
    if (inLiquid_ && under <= 50 * std::fabs(scaleY)) {
      end();
      return;
    }
    if (!inLiquid_) {
      alpha -= 0.012;
      if (alpha <= 0) {
        end();
        return;
      }
    }
  }
  const double TW = Macro::TW;
  scaleX += 0.001;
  scaleY += 0.001;
  x += sp * std::sin(Ameter::angle) * TW;
  y -= sp * std::cos(Ameter::angle) * TW;
  sp *= 0.994;
}

SolutionEffect::SolutionEffect(uint32_t color, bool sinking) : engine::Node("SolutionEffect") {
  mouseEnabled = mouseChildren = false;
  isDown = sinking;
  cacheAsImage = true;  // one picture, stretched as it grows
  liquidart::cloud(graphics, color);
}

void SolutionEffect::enterFrame() {
  const double TW = Macro::TW;
  double f1 = isDown ? 1400 : 300, f2 = isDown ? 50 : 500;
  alpha -= std::fabs(ysp) / f1 * TW;
  y -= isDown ? ysp / 10 * TW : ysp / 1.5 * TW;
  x += xsp / 7 * TW;
  scaleX += isDown ? -0.002 : std::fabs(ysp) / f2 * TW;
  scaleY += std::fabs(ysp) / f2 * TW;
  // A sinking cloud narrows: once it has no width left it is gone, whatever its opacity.
  if (alpha <= 0 || scaleX <= 0 || scaleY <= 0) removeFromParent();
}

Turbidity::Turbidity(std::weak_ptr<Liquid> liquid, uint32_t color)
    : engine::Node("Turbidity"), liquid_(std::move(liquid)) {
  mouseEnabled = mouseChildren = false;
  cacheAsImage = true;
  liquidart::haze(graphics, color);
}

void Turbidity::end() {
  if (ended_) return;
  ended_ = true;
  if (auto l = liquid_.lock())
    if (l->turbidNumber > 0) --l->turbidNumber;
  removeFromParent();
}

void Turbidity::enterFrame() {
  if (ended_) return;
  const double TW = Macro::TW;
  age += 1;
  if (age >= life) {
    end();
    return;
  }
  // Spreads within half a second, billows out over the first few seconds, hangs, then
  // thins as it settles.
  const double in = 20, hold = life * 0.35;
  alpha = age < in ? peak * age / in : age < hold ? peak : peak * (life - age) / (life - hold);
  y += sink * TW;
  const double billow = std::exp(-age / 90);
  scaleX *= 1 + 0.004 * billow * TW;
  scaleY *= 1 + 0.002 * billow * TW;
}

Froth::Froth() : engine::Node("Froth") { mouseEnabled = mouseChildren = false; }

void Froth::add(double x, double spread, int n, double life) {
  for (int i = 0; i < n && cells_.size() < kMost; ++i) {
    const double u = Random::look() * 2 - 1;
    const double cx = x + u * std::fabs(u) * spread;  // thickest over the source
    // Bubbles already there push new ones up, so a busy collar stands proud.
    int near = 0;
    for (const Cell& c : cells_) near += std::fabs(c.x - cx) < Window::getHeight(0.4);
    const double r = Window::getHeight(0.12 + 0.3 * Random::look() * Random::look());
    const double lift = std::min(near * 0.5, 12.0) * Window::getHeight(0.1);
    cells_.push_back({cx, r * 0.4 - lift - Random::look() * r, r, 0, 45 * (1.5 + 2.5 * Random::look()) * life});
  }
  draw();
}

void Froth::enterFrame() {
  for (Cell& c : cells_) c.age += 1;
  cells_.erase(std::remove_if(cells_.begin(), cells_.end(), [](const Cell& c) { return c.age >= c.life; }),
               cells_.end());
  if (cells_.empty()) {
    removeFromParent();
    return;
  }
  draw();
}

void Froth::draw() {
  engine::Graphics& g = graphics;
  g.clear();
  for (const Cell& c : cells_) {
    // Swells in, thins and pops at the end.
    const double u = c.age / c.life;
    const double a = std::min(1.0, c.age / 6) * (u > 0.85 ? (1 - u) / 0.15 : 1);
    const double r = c.r * (0.7 + 0.3 * std::min(1.0, c.age / 10));
    g.beginGradientFill(engine::radialGradient(c.x, c.y, r, {{0, 0xFFFFFF, 0.1 * a}, {0.7, 0xFFFFFF, 0.22 * a},
                                                            {0.9, 0xFFFFFF, 0.75 * a}, {1, 0xFFFFFF, 0}}));
    g.drawCircle(c.x, c.y, r);
    g.endFill();
  }
}

Leak::Leak(uint32_t color) : engine::Clip(kFrames) {
  name = "Leak";
  mouseEnabled = mouseChildren = false;
  setPainter([color](engine::Clip& c, int f) { liquidart::leak(c.graphics, f, color); });
  play();
}

void Leak::enterFrame() {
  if (currentFrame() >= kFrames) {
    stop();
    removeFromParent();
    return;
  }
  Clip::enterFrame();
}

PourIn::PourIn() : engine::Clip(kFrames) {
  name = "LiquidPourIn";
  mouseEnabled = mouseChildren = false;
  setPainter([this](engine::Clip&, int f) {
    liquidart::stream(graphics, f, length, Window::getWidth(2.4), color, streamAlpha);
  });
  setScript(kLoopTo, [](engine::Clip& c) { c.gotoAndPlay(kLoopFrom); });
  setScript(kFrames, [](engine::Clip& c) { c.gotoAndStop(1); });
  gotoAndStop(1);
}

void PourIn::enterFrame() {
  Clip::enterFrame();
  // The surface moves while the stream runs: redraw at the present length.
  if (currentFrame() != 1) {
    wake();
    liquidart::stream(graphics, currentFrame(), length, Window::getWidth(2.4), color, streamAlpha);
  }
}

}  // namespace mixora
