// Volume, capacity, viscosity and freezing.
#include "app/Window.h"
#include "liquid/Liquid.h"
#include "matter/FreezeEffect.h"
#include "sound/SoundBot.h"

namespace mixora {

double Liquid::sumVolume() const {
  double v = 0;
  for (auto& e : chemList)
    if (e->Life) v += e->getVolume();
  return v;
}

// Not a plain getter: it also refreshes viscosity and may start or end freezing. Use sumVolume for
// the number alone.
double Liquid::getTotalVolume() {
  double total = sumVolume();
  updateVisco(total);
  return total;
}

void Liquid::updateVisco(double total) {
  if (total == 0) {
    visco = 0.7;
  } else {
    LiquidMass* water = getWater();
    double t = water ? water->temp : getAvgTemp();
    // At 25 degrees this gives 0.66, at 2 degrees 0.2; below about 1.43 it falls under zero and
    // the liquid counts as frozen.
    visco = t > 1 ? 0.7 - 1 / t : 0;  // NaN average counts as not above 1
  }
  if (visco <= 0) {
    visco = 0;
    // The freeze sound and effect start once, on the change; later calls while frozen only add
    // smoke.
    if (!isFrozen) {
      isFrozen = true;
      SoundBot::stream("Au_Freeze", 0.1);
      if (hooks.startFreeze) hooks.startFreeze();
      else startFreeze();
    } else {
      createSmoke(1);
    }
  } else if (isFrozen) {
    isFrozen = false;
  }
}

void Liquid::startFreeze() {
  if (!EffectPlace) return;
  auto frost = engine::make<FreezeEffect>();
  platform::Point at = EffectPlace->globalToLocal(
      {liquidX, Window::H - liquidY + Window::getHeight(5)});
  frost->x = at.x;
  frost->y = at.y;
  EffectPlace->addChild(frost);
  // Needs the liquid to be owned by a shared_ptr already, or shared_from_this throws.
  frost->init(std::static_pointer_cast<Liquid>(shared_from_this()), angle);
}

double Liquid::getCapVolume() const { return Window::H * Window::W / Window::getRes(); }

double Liquid::getMassVolume() const {
  if (isFrozen || !hooks.submergedLumpVolume) return 0;
  return hooks.submergedLumpVolume() / 10;
}

void Liquid::calcVolume() {
  double v = getTotalVolume() + getMassVolume();
  // A vessel with a capacity of 100 shows and pours at most 80.
  double cap = getCapVolume() * 0.8;
  // Only what is drawn and poured is bounded; the masses stay as they are.
  realVolume = v > cap ? cap : v;
  if (realVolume <= 0) {
    realVolume = 0;
    // Pouring is stopped only on the frame the liquid runs out, not on each empty frame.
    if (visible) {
      visible = false;
      pourStop();
    }
    if (hooks.resetSurface) {
      hooks.resetSurface();
    } else {
      liquidY = 0;
      liquidX = Window::getWidth(50);
    }
  } else {
    visible = true;
  }
  // Converts back to screen area, the inverse of the division in getCapVolume.
  liquidVolume = realVolume * Window::getRes();
}

}  // namespace mixora
