// A smoke puff: a big soft cloud that fades in and out while it drifts against the
// device's gravity and stretches upward. Puffs are counted in the liquid's
// `smokeNumber` (shared by the liquid's own fumes and the reactions' smoke), at
// most MAX alive; a puff gives its place back exactly once, when it ends.
//
// Making one (both creators do the same):
//   auto p = Smoke::make(lab.MainLiquid, *layer, x, y, strength, color, 0.3);
//   // null when MAX puffs are alive; otherwise the count is already raised
// or by hand:
//   if (Smoke::takePlace(*liquid)) {
//     auto p = engine::make<Smoke>(); p->x = x; p->y = y; layer->addChild(p);
//     p->tintTo(color, 0.3); p->init(strength, Smoke::giveBack(liquid));
//   }
//
// The puff steps on its own frame hook (also while the simulation is paused) and
// leaves its parent when its opacity has come down to 0. Tint it with tintTo, not
// the node's tint: tintTo recolours the cached picture, so the puff draws without
// an extra layer.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Node.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

class Liquid;

class Smoke : public engine::Node {
 public:
  static constexpr unsigned MAX = 80;

  Smoke();
  ~Smoke() override;  // a puff dropped before its end still gives its place back

  engine::NodePtr g;  // the inner picture, turned at random, drawn from a cached image
  double sp = 0;      // rise speed
  double gain = 1;    // opacity factor: steam and fumes over a liquid are denser than a wisp
  double rise = 1;    // speed factor: steam and fumes hang over the liquid they come from
  double size = 1;    // size factor: a wisp of steam is a fraction of a smoke puff

  // Starts the puff with strength n (its speed is min(n, 0.15)). release runs once,
  // when the puff ends or is destroyed first.
  void init(double n, std::function<void()> release = {});
  // Tints the picture by k toward color: each channel v becomes (1 - k)·v + k·c.
  void tintTo(uint32_t color, double k);
  bool ended() const { return ended_; }

  // The shared count: takePlace raises it unless MAX puffs live (then false);
  // giveBack lowers it later, and does nothing once the liquid is gone.
  static bool takePlace(Liquid& counter);
  static std::function<void()> giveBack(const std::shared_ptr<Liquid>& counter);
  // Takes a place, makes, places, tints and starts a puff in parent; null at the cap.
  // Without a counter the puff is made uncounted.
  static std::shared_ptr<Smoke> make(const std::shared_ptr<Liquid>& counter, engine::Node& parent,
                                     double x, double y, double n, uint32_t tintColor = 0,
                                     double tintAmount = 0);

  // Whether the lid is on; installed by the lid. While it is, a puff above the top
  // edge stops rising, so smoke gathers under the lid.
  static std::function<bool()> lidClosed;

 private:
  void step();
  void end();
  void fadeOut();
  std::function<void()> release_;
  platform::Tint pictureTint_;
  effects::FrameStep hook_;
  uint32_t seed_ = 0;
  bool started_ = false, ended_ = false;
};

}  // namespace mixora
