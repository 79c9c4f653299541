/*
 * Draws the puff's picture, then moves it frame by frame while two opacity tweens take it up to
 * its peak and back to nothing. init starts the first tween and the frame hook; that tween's end
 * calls fadeOut, and step ends the puff once its opacity is 0 or it has no parent. The place taken
 * in the liquid's count travels with the puff as a release callback, run by end or else by the
 * destructor. A puff must be held by a shared_ptr and have its parent before its first step.
 */
#include "matter/Smoke.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "art/effects/EffectArt.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"

namespace mixora {

using engine::Random;
using engine::Tween;

std::function<bool()> Smoke::lidClosed;

namespace {
art::effects::Tint pictureTint(const platform::Tint& t) { return {t.color, t.amount}; }
}  // namespace

Smoke::Smoke() {
  mouseEnabled = false;
  mouseChildren = false;
  g = engine::make<engine::Node>("g");
  g->mouseEnabled = false;
  // The puff only ever scales, turns and fades, so one image serves its whole life.
  g->cacheAsImage = true;
  addChild(g);
}

Smoke::~Smoke() {
  if (!ended_ && release_) release_();
}

void Smoke::init(double n, std::function<void()> release) {
  if (started_) return;
  started_ = true;
  release_ = std::move(release);
  g->rotation = Random::next() * 360;
  // Kept so that tintTo can redraw the same shape in another colour; the + 1 keeps it from being
  // 0.
  seed_ = static_cast<uint32_t>(g->rotation * 1000) + 1;
  art::effects::drawSmokePuff(g->graphics, seed_, pictureTint(pictureTint_));
  setWidth((Random::next() * Window::getWidth(50) + Window::getWidth(80)) * size);
  // A wisp is narrow but keeps much of a puff's height, so it reads as a streak.
  setHeight((Random::next() * Window::getHeight(25) + Window::getHeight(25)) * std::sqrt(size));
  // A negative or missing strength makes a puff that only fades.
  sp = std::isfinite(n) ? std::clamp(n, 0.0, 0.15) : 0;
  // Starts above 0 because step ends a puff with no opacity. At full strength (sp 0.15, gain 1) it
  // climbs to 0.4 · 0.15 = 0.06.
  alpha = 0.01;
  auto self = std::static_pointer_cast<Smoke>(shared_from_this());
  // Weak, so the callback waiting in the tween does not itself keep a dropped puff alive.
  std::weak_ptr<Smoke> w = self;
  Tween::to(self, &alpha, 0.01, 0.4 * sp * gain, 8 * sp + 0.5 * Random::next(), engine::Ease::QuadIn,
            [w] {
              if (auto s = w.lock()) s->fadeOut();
            });
  hook_.start(self, &Smoke::step);
}

void Smoke::fadeOut() {
  if (ended_) return;
  Tween::to(shared_from_this(), &alpha, 0.4 * sp * gain, 0, 18 * sp + 0.5 * Random::next(),
            engine::Ease::QuadOut);
}

void Smoke::tintTo(uint32_t color, double k) {
  pictureTint_ = {color, k};
  if (started_) art::effects::drawSmokePuff(g->graphics, seed_, pictureTint(pictureTint_));
}

void Smoke::step() {
  if (ended_) return;
  // Taken off the display by someone else: the puff is over all the same.
  if (!parent()) {
    end();
    return;
  }
  scaleY += sp / 5 * Macro::TW;
  double v = sp * 150 * Macro::TW * rise;
  // Only the rise is held under the lid; the sideways drift of a tilted device goes on.
  bool held = lidClosed && lidClosed() && localToGlobal({0, 0}).y < 0;
  if (!held) y -= v * std::cos(Ameter::angle);
  x += v * std::sin(Ameter::angle);
  if (alpha <= 0) end();
}

void Smoke::end() {
  if (ended_) return;
  ended_ = true;
  hook_.stop();
  Tween::stopAllOf(&alpha);
  // Emptied before the call, so the destructor finds nothing left to run. Leaving the parent comes
  // last, as that may drop the last reference to the puff.
  auto release = std::move(release_);
  release_ = nullptr;
  if (release) release();
  removeFromParent();
}

bool Smoke::takePlace(Liquid& counter) {
  if (counter.smokeNumber >= MAX) return false;
  ++counter.smokeNumber;
  return true;
}

std::function<void()> Smoke::giveBack(const std::shared_ptr<Liquid>& counter) {
  std::weak_ptr<Liquid> w = counter;
  return [w] {
    if (auto l = w.lock())
      if (l->smokeNumber > 0) --l->smokeNumber;
  };
}

std::shared_ptr<Smoke> Smoke::make(const std::shared_ptr<Liquid>& counter, engine::Node& parent,
                                   double x, double y, double n, uint32_t tintColor,
                                   double tintAmount) {
  // The place is taken before anything is built, so a refusal leaves nothing to undo.
  if (counter && !takePlace(*counter)) return nullptr;
  auto p = engine::make<Smoke>();
  p->x = x;
  p->y = y;
  parent.addChild(p);
  if (tintAmount > 0) p->tintTo(tintColor, tintAmount);
  p->init(n, counter ? giveBack(counter) : std::function<void()>{});
  return p;
}

}  // namespace mixora
