#include "matter/GasWisps.h"

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "art/effects/EffectArt.h"
#include "chem/Chem.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"

namespace mixora {

using engine::Random;

namespace {
// One wisp: fades in, drifts, fades out, then leaves.
class Wisp : public engine::Node {
 public:
  double age = 0, life = 180, peak = 0.2, vx = 0, vy = 0;
  void enterFrame() override {
    age += 1;
    if (age >= life) {
      removeFromParent();
      return;
    }
    const double t = age / life;
    alpha = peak * std::min({1.0, t / 0.3, (1 - t) / 0.4});
    x += vx;
    y += vy;
    scaleX *= 1.0015;
    scaleY *= 1.001;
  }
};

// The colour the veil shows and how strongly it is there, if any gas is coloured.
bool colouredGas(const Gas& gas, uint32_t& color, double& strength) {
  strength = gas.talpha / 0.3;
  color = gas.color;
  return strength > 0.05;
}
}  // namespace

GasWisps::GasWisps() : engine::Node("GasWisps") {
  mouseEnabled = mouseChildren = false;
  // Wisps are soft and as wide as the screen: drawn at an eighth of the resolution
  // and stretched back, as the smoke is, their detail is the same and their cost
  // a sixtieth.
  renderScale = 0.125;
  reducedEvery = 2;  // they drift slowly: every other frame draws them anew
  veil_ = engine::make<engine::Node>("veil");
  veil_->mouseEnabled = false;
  veil_->visible = false;
  addChild(veil_);
}

GasWisps::~GasWisps() {
  if (auto gas = gas_.lock(); gas && veilTaken_) gas->sprite->visible = true;
}

void GasWisps::showVeil(const Gas& gas) {
  const auto& shapes = gas.sprite->graphics.shapes();
  if (shapes.empty() || !shapes[0].filled) {
    veil_->visible = false;
    return;
  }
  const uint32_t color = shapes[0].fill.color;
  if (veil_->graphics.shapes().empty() || color != veilColor_) {
    veilColor_ = color;
    // Past the screen's edges, so the enlarged layer does not fade towards them.
    const double W = Window::W, H = Window::H;
    veil_->graphics.clear();
    veil_->graphics.beginFill(color, shapes[0].fill.alpha);
    veil_->graphics.drawRect(-W, -H, 3 * W, 3 * H);
    veil_->graphics.endFill();
  }
  veil_->alpha = gas.alpha;
  veil_->visible = gas.visible && gas.alpha > 0;
}

void GasWisps::init(std::weak_ptr<Gas> gas, std::weak_ptr<Liquid> liquid) {
  gas_ = std::move(gas);
  liquid_ = std::move(liquid);
  hook_.start(std::static_pointer_cast<GasWisps>(shared_from_this()), &GasWisps::step);
}

void GasWisps::step() {
  // The liquid's steam and smoke are soft and screen-wide too: drawn into this layer's
  // picture, one enlargement covers the screen instead of two.
  if (auto l = liquid_.lock(); l && l->SmokePlace && !l->SmokePlace->hostedBy(*this)) hostInReduced(l->SmokePlace);
  auto gas = gas_.lock();
  if (!gas) {
    veil_->visible = false;
    return;
  }
  if (!veilTaken_) gas->sprite->visible = false, veilTaken_ = true;
  showVeil(*gas);
  // Nothing to draw, no layer to make.
  visible = veil_->visible || numChildren() > 1;
  uint32_t color = 0;
  double strength = 0;
  if (!colouredGas(*gas, color, strength)) return;
  if (static_cast<int>(numChildren()) - 1 >= kMax || Random::next() > std::min(0.04 + 0.06 * strength, 0.1)) return;
  const double W = Window::W, H = Window::H;
  double floor = H;
  if (auto l = liquid_.lock(); l && l->realVolume > 0) floor = H - l->liquidY;
  const double top = H * 0.08, bottom = std::max(top + H * 0.05, floor - H * 0.06);
  auto w = engine::make<Wisp>();
  w->mouseEnabled = false;
  w->cacheAsImage = true;
  art::effects::drawSmokePuff(w->graphics, static_cast<uint32_t>(Random::next() * 1e6) + 1, {color, 0.85});
  const double size = W * (0.8 + Random::next() * 0.5);
  const double k = size / (2 * art::effects::kSmokeSize);
  w->scaleX = k;
  w->scaleY = k * (0.5 + Random::next() * 0.3);
  w->x = Random::next() * W;
  w->y = top + Random::next() * (bottom - top);
  w->rotation = Random::next() * 360;
  w->life = 45 * (3 + Random::next() * 2.5);
  w->peak = std::min(0.1 + 0.3 * strength, 0.35);
  w->vx = (Random::next() - 0.5) * W * 0.002;
  w->vy = -H * 0.0004 * Random::next();
  w->alpha = 0;
  addChild(w);
}

}  // namespace mixora
