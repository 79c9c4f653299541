/*
 * Moves a glint up its parent and fades it until it removes itself. The constructor picks random
 * looks and speeds, make attaches and starts it, and step runs per frame. Once ended_ is set,
 * start does nothing.
 */
#include "matter/Spark.h"

#include "app/Macro.h"
#include "art/effects/EffectArt.h"
#include "engine/Random.h"

namespace mixora {

using engine::Random;

Spark::Spark() {
  mouseEnabled = false;
  mouseChildren = false;
  picture_ = engine::make<engine::Node>("spark");
  picture_->mouseEnabled = false;
  picture_->cacheAsImage = true;
  art::effects::drawSpark(picture_->graphics);
  addChild(picture_);
  double size = 5 + 5 * Random::next();
  setWidth(size);
  setHeight(size);
  rotation = Random::next() * 360;
  alpha = Random::next();
  sp = 25 + 50 * Random::next();
  sp2 = 50 * Random::next() - 25;
}

void Spark::tintTo(uint32_t color, double k) {
  pictureTint_ = {color, k};
  art::effects::drawSpark(picture_->graphics, {color, k});
}

void Spark::start() {
  if (ended_ || hook_.running()) return;
  // shared_from_this needs a shared owner, so this can't be called from the constructor.
  hook_.start(std::static_pointer_cast<Spark>(shared_from_this()), &Spark::step);
}

void Spark::step() {
  if (ended_) return;
  // A spark that has lost its parent skips the motion and ends here.
  if (parent()) {
    y -= sp * Macro::TW;
    x -= sp2 * Macro::TW;
    // Faster sparks fade sooner: at sp 50, full opacity lasts about 12 frames.
    alpha -= sp / 600;
    if (alpha > 0) return;
  }
  ended_ = true;
  hook_.stop();
  removeFromParent();
}

std::shared_ptr<Spark> Spark::make(engine::Node& parent, double x, double y, uint32_t tintColor,
                                   double tintAmount) {
  auto s = engine::make<Spark>();
  s->x = x;
  s->y = y;
  if (tintAmount > 0) s->tintTo(tintColor, tintAmount);
  parent.addChild(s);
  s->start();
  return s;
}

}  // namespace mixora
