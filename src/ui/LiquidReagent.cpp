/*
 * Carries one portion of a chemical from the finger into the vessel's liquid. beginDrag ties the
 * position to the pointer through a frame hook. endDrag drops that hook and either pours at once,
 * when the release point hits the liquid, or starts a second hook that runs fallStep until the
 * portion meets the liquid or passes above y = -10. A hook id of 0 means idle, and falling() reads
 * the state from that.
 */
#include "ui/LiquidReagent.h"

#include <cmath>

#include "app/Macro.h"
#include "app/Window.h"
#include "lab/Lab.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "liquid/Liquid.h"
#include "matter/Material.h"
#include "ui/Reagent.h"

namespace mixora {

using engine::Ease;
using engine::Tween;

LiquidReagent::LiquidReagent(const Chem* c) : chem(c) {
  name = "LiquidReagent";
  amount = Macro::UNIT_WEIGHT * Window::getHeight(0.5);
  que0 = engine::make<Material>();
  que0->name = "que0";
  addChild(que0);
  if (chem) engine::Node::tint = {chem->Color2, 0.6};
  scaleX = scaleY = 0.5 + engine::Random::next() * 0.5;
  mouseChildren = false;
}

LiquidReagent::~LiquidReagent() {
  setHook(followHook_, false);
  setHook(fallHook_, false);
}

// Switching on a running hook or switching off an idle one does nothing, so callers need not check
// first. The stage is kept from the first use, so an id goes back to the stage that issued it.
// With no stage the id stays 0.
void LiquidReagent::setHook(int& hook, bool on, std::function<void()> fn) {
  if (on && !hook) {
    if (!stage_) stage_ = Window::stage;
    if (stage_) hook = stage_->addFrameHook(std::move(fn));
  } else if (!on && hook) {
    if (stage_) engine::Stage::removeHook(stage_, hook);
    hook = 0;
  }
}

void LiquidReagent::copyForm(const Reagent& tile) { que0->Copy(*tile.que0); }

void LiquidReagent::beginDrag() {
  // The hook captures a bare this, so it must be gone before the portion is; Remove() and the
  // destructor both clear it.
  setHook(followHook_, true, [this] {
    if (!stage_) return;
    x = stage_->pointerX();
    y = stage_->pointerY();
  });
}

void LiquidReagent::Remove() {
  setHook(followHook_, false);
  setHook(fallHook_, false);
  remove();
  removeFromParent();
}

void LiquidReagent::endDrag() {
  setHook(followHook_, false);
  yspeed = 0;
  auto liquid = vessel.lock();
  if (liquid && liquid->hitTestDrop(x, y)) {
    liquid->addDropLiquid(x, y, 0, volume(), chem ? Database::GetChem(chem->CName) : nullptr);
    const std::string key = chem ? chem->CName : "";
    if (key == "Hg") {
      auto self = std::static_pointer_cast<LiquidReagent>(shared_from_this());
      std::weak_ptr<LiquidReagent> weak = self;
      Tween::to(self, &alpha, alpha, 0, 2, Ease::Linear, [weak] {
        if (auto s = weak.lock()) s->Remove();
      });
    } else if (key == "Litmus") {
      // The strip rests a moment where it was dipped, then goes: kept for ever on the
      // layer of the portions it would cover the library the next time it opens. It
      // rests under the library's layer meanwhile.
      auto self = std::static_pointer_cast<LiquidReagent>(shared_from_this());
      const auto place = lab ? lab->EffectPlaceUp : nullptr;
      if (place && parent() != place.get()) {
        // Taken to stage coordinates before addChild changes the parent, then into the new layer's
        // own, so the strip does not jump.
        engine::Point at = parent() ? parent()->localToGlobal({x, y}) : engine::Point{x, y};
        place->addChild(self);
        engine::Point local = place->globalToLocal(at);
        x = local.x;
        y = local.y;
      }
      std::weak_ptr<LiquidReagent> weak = self;
      Tween::to(self, &alpha, alpha, 0, kLitmusRest, Ease::QuadIn, [weak] {
        if (auto s = weak.lock()) s->Remove();
      });
    } else {
      Remove();
    }
    return;
  }
  init();
  setHook(fallHook_, true, [this] { fallStep(); });
}

void LiquidReagent::fallStep() {
  que0->rotation = Ameter::angle * 180 / M_PI;
  auto keep = shared_from_this();  // Remove() may drop the last owner
  if (y < -10) {
    Remove();
    return;
  }
  auto liquid = vessel.lock();
  if (!liquid) return;
  // Tests one step ahead at the current speed, and pours at that point.
  double hy = y + yspeed;
  if (!liquid->hitTestDrop(x, hy)) return;
  // The third argument grows with speed and portion size: yspeed 60 and amount 20 give 60 / 30 *
  // 20 / 10 = 4. A portion released inside the liquid passes 0 there.
  liquid->addDropLiquid(x, hy, yspeed / 30 * amount / 10, volume(), chem);
  liquid->addLeak(x, hy, chem);
  // Must stop before sink(): the portion lives on for 3 seconds while it fades, and a running hook
  // could pour it again on later frames.
  setHook(fallHook_, false);
  if (chem && chem->CName == "Hg") sink();
  else Remove();
}

void LiquidReagent::sink() {
  auto self = std::static_pointer_cast<LiquidReagent>(shared_from_this());
  std::weak_ptr<LiquidReagent> weak = self;
  Tween::to(self, &visco, visco, 0.05, 0.3, Ease::QuadOut);
  Tween::to(self, &alpha, alpha, 0, 3, Ease::Linear, [weak] {
    if (auto s = weak.lock()) s->Remove();
  });
  Tween::to(self, &scaleX, scaleX, scaleX + engine::Random::next(), 3, Ease::QuadOut);
  Tween::to(self, &scaleY, scaleY, scaleY + engine::Random::next(), 3, Ease::QuadOut);
  Tween::to(self, &rotation, rotation, rotation + engine::Random::next() * 180 - 90, 3, Ease::QuadOut);
}

}  // namespace mixora
