// The frost over a freezing liquid: a faint patch of ice crystals, screen-blended,
// that grows quickly from a small seed and then stays until the liquid thaws.
//
//   auto f = engine::make<FreezeEffect>();
//   f->x = surfaceX; f->y = surfaceY + Window::getHeight(5);
//   lab.EffectPlace->addChild(f);
//   f->init(liquid, liquid->angle);   // the surface's drawn tilt, radians
//
// It watches the liquid's `isFrozen` on its own frame hook and removes itself
// (Die) as soon as that is false, or when the liquid is gone.
#pragma once
#include <memory>

#include "engine/Node.h"
#include "art/effects/EffectArt.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

class Liquid;

class FreezeEffect : public engine::Node {
 public:
  FreezeEffect();

  double ysp = 0, xsp = 0;  // growth speeds

  // Starts the frost: sized and tinted by 0.5 toward the liquid's colour, turned
  // with the surface (surfaceAngle in radians).
  void init(const std::shared_ptr<Liquid>& liquid, double surfaceAngle = 0);
  void Die();
  bool growing() const { return growing_; }
  bool dead() const { return dead_; }

 private:
  void step();
  std::weak_ptr<Liquid> liquid_;
  engine::NodePtr picture_;
  effects::FrameStep hook_;
  uint32_t seed_ = 0;
  art::effects::Tint tint_;
  double grown_ = 0;  // how far the crystals have spread, 0..1
  bool growing_ = false, dead_ = false;
};

}  // namespace mixora
