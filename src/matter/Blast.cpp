#include "matter/Blast.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "art/effects/BlastArt.h"
#include "engine/Random.h"
#include "engine/Timers.h"

namespace mixora {

namespace fx = mixora::art::effects;
using engine::Random;

std::deque<double>& ScreenFlash::times() {
  static std::deque<double> t;
  return t;
}

bool ScreenFlash::take(double nowMs) {
  auto& t = times();
  while (!t.empty() && (nowMs - t.front() >= 1000 || nowMs < t.front())) t.pop_front();
  if (static_cast<int>(t.size()) >= kMostPerSecond) return false;
  t.push_back(nowMs);
  return true;
}

void ScreenFlash::reset() { times().clear(); }

double Blast::gasSize(double mol, double W) {
  // The fire ball's area follows the energy: one portion of hydrogen (2.5 mol of
  // reaction) fills a fifth of the width across, five portions nearly half of it.
  if (!(mol > 0)) return 0.06 * W;
  return std::clamp(0.2 * W * std::sqrt(mol / 2.5), 0.06 * W, 0.55 * W);
}

std::shared_ptr<Blast> Blast::near(engine::Node& layer, double x, double y, double within) {
  for (const auto& c : layer.children()) {
    auto b = std::dynamic_pointer_cast<Blast>(c);
    if (b && !b->ended_ && b->age_ < 12 && std::hypot(b->cx_ - x, b->cy_ - y) < within) return b;
  }
  return nullptr;
}

std::shared_ptr<Blast> Blast::make(engine::Node& layer, double x, double y, double size, uint32_t color,
                                   uint32_t droplets, bool flash) {
  auto b = engine::make<Blast>();
  layer.addChild(b);
  b->start(x, y, size, color, droplets, flash);
  return b;
}

void Blast::start(double x, double y, double size, uint32_t color, uint32_t droplets, bool flash) {
  mouseEnabled = mouseChildren = false;
  cx_ = x;
  cy_ = y;
  size_ = std::max(size, 4.0);
  color_ = color;
  dropColor_ = droplets;
  // A flash as bright as the blast is big, a third of the screen's light at most.
  if (flash && ScreenFlash::take(engine::Timers::now()))
    flash_ = std::clamp(0.12 + 0.5 * size_ / std::max(Window::getWidth(), 1.0), 0.12, 0.35);
  const int flecks = std::clamp(static_cast<int>(8 + size_ / 5), 8, 40);
  const double scale = Window::getHeight() / 1334;
  for (int i = 0; i < flecks; ++i) {
    const bool drop = droplets != 0 && i % 2 == 0;
    // Mostly outwards and upwards; droplets are thrown up out of the liquid.
    const double a = drop ? -M_PI / 2 + (Random::look() - 0.5) * 1.6 : Random::look() * 2 * M_PI;
    const double v = size_ * (0.06 + 0.12 * Random::look()) * (drop ? 1.3 : 1);
    bits_.push_back({x, y, std::cos(a) * v, std::sin(a) * v - (drop ? 0 : 2 * scale),
                     (drop ? 2.5 : 1.6) * scale * (0.6 + 0.8 * Random::look()), 22 + 26 * Random::look(), 0, drop});
  }
  hook_.start(std::static_pointer_cast<Blast>(shared_from_this()), &Blast::step);
  draw();
}

void Blast::step() {
  if (ended_) return;
  if (!parent()) {
    ended_ = true;
    hook_.stop();
    return;
  }
  age_ += 1;
  const double g = 0.35 * Window::getHeight() / 1334;
  for (Bit& b : bits_) {
    b.age += 1;
    b.x += b.vx * Macro::TW;
    b.y += b.vy * Macro::TW;
    b.vx *= 0.97;
    b.vy = b.vy * 0.97 + g;
  }
  bits_.erase(std::remove_if(bits_.begin(), bits_.end(), [](const Bit& b) { return b.age >= b.life; }), bits_.end());
  if (age_ >= kFrames && bits_.empty()) {
    ended_ = true;
    hook_.stop();
    removeFromParent();
    return;
  }
  draw();
}

void Blast::draw() {
  engine::Graphics& gr = graphics;
  gr.clear();
  const double t = age_;
  // The flash: at once, gone in about a quarter of a second.
  if (flash_ > 0 && t < 12 && parent()) {
    const engine::Point a = parent()->globalToLocal({0, 0});
    const engine::Point b = parent()->globalToLocal({Window::getWidth(), Window::getHeight()});
    fx::drawWash(gr, std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y),
                  fx::mixColor(0xFFFFFF, color_, 0.2), flash_ * std::exp(-t / 3));
  }
  // The fire ball swells fast and cools as it goes.
  const double r = size_ * (0.35 + 0.65 * (1 - std::exp(-t / 4)));
  const double heat = std::exp(-t / 9);
  const double a = t < 4 ? 1 : std::exp(-(t - 4) / 9);
  fx::drawHalo(gr, cx_, cy_, r * 2.2, fx::mixColor(0xFFB060, color_, 0.4), 0.35 * a);
  fx::drawFireball(gr, cx_, cy_, r, heat, color_, a);
  // The shock ring runs out to three times the ball in a third of a second.
  if (t <= 15) {
    const double u = t / 15;
    fx::drawShockRing(gr, cx_, cy_, size_ * (0.5 + 2.5 * u), size_ * 0.14, 0.85 * std::pow(1 - u, 1.5));
  }
  for (const Bit& b : bits_) {
    const double fade = 1 - b.age / b.life;
    if (b.droplet) fx::drawDroplet(gr, b.x, b.y, b.size, dropColor_, 0.8 * fade);
    else fx::drawFleck(gr, b.x, b.y, b.vx, b.vy, b.size, fx::mixColor(0xFFD080, color_, 0.3), fade);
  }
}

}  // namespace mixora
