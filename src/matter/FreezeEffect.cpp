/*
 * Grows a patch of frost over a frozen liquid and takes it away at the thaw. The start draws a
 * random seed picture and hooks the step, which then raises opacity, size and crystal spread
 * together until the opacity limit is passed. After that the step only watches for the end. The
 * node must have a parent before its first step, or it dies at once.
 */
#include "matter/FreezeEffect.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "art/effects/EffectArt.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"

namespace mixora {

using engine::Random;

namespace {
// Growth stops above this opacity, and the spread is measured against it: 0 gives 0.15, 0.05 gives
// 0.575, 0.1 gives 1.
constexpr double kFullAlpha = 0.1;
// The crystals start as a small seed and reach their full spread as the frost does.
double spreadAt(double alpha) { return 0.15 + 0.85 * std::clamp(alpha / kFullAlpha, 0.0, 1.0); }
}  // namespace

FreezeEffect::FreezeEffect() {
  mouseEnabled = false;
  mouseChildren = false;
  blend = platform::Blend::Screen;
  picture_ = engine::make<engine::Node>("frost");
  picture_->mouseEnabled = false;
  picture_->cacheAsImage = true;
  addChild(picture_);
}

void FreezeEffect::init(const std::shared_ptr<Liquid>& liquid, double surfaceAngle) {
  liquid_ = liquid;
  double w = Window::getWidth(10 + 20 * Random::next());
  tint_ = {liquid ? liquid->getColor() : 0xFFFFFFu, 0.5};
  seed_ = static_cast<uint32_t>(w * 997) + 1;
  grown_ = spreadAt(0);
  art::effects::drawFrost(picture_->graphics, seed_, grown_, tint_);
  setWidth(w);
  setHeight(w * (0.5 + Random::next()));
  alpha = 0;
  ysp = 1 + 2 * Random::next();
  xsp = 2 * Random::next() - 1;
  rotation = surfaceAngle * 180 / M_PI;
  growing_ = true;
  hook_.start(std::static_pointer_cast<FreezeEffect>(shared_from_this()), &FreezeEffect::step);
}

void FreezeEffect::step() {
  if (dead_) return;
  auto l = liquid_.lock();
  if (!l || !l->isFrozen || !parent()) {
    Die();
    return;
  }
  if (alpha > kFullAlpha) {
    growing_ = false;
    return;
  }
  double sy = std::fabs(ysp);
  alpha += sy / 150 * Macro::TW;
  y += 10 * ysp * Macro::TW;
  x += xsp / 7 * Macro::TW;
  scaleX += sy * Macro::TW;
  scaleY += sy * Macro::TW;
  double spread = spreadAt(alpha);
  // The spread is clamped at 1, so the crystals are redrawn only while it still changes.
  if (spread != grown_) {
    grown_ = spread;
    art::effects::drawFrost(picture_->graphics, seed_, grown_, tint_);
  }
}

void FreezeEffect::Die() {
  if (dead_) return;
  dead_ = true;
  growing_ = false;
  auto keep = weak_from_this().lock();  // the parent may hold the last reference
  hook_.stop();
  removeFromParent();
}

}  // namespace mixora
