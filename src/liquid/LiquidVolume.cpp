// Volume, capacity, viscosity and freezing.
#include "app/Window.h"
#include "liquid/Liquid.h"

#include "chem/Chem.h"
#include "chem/Database.h"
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
    visco = t > 1 ? 0.7 - 1 / t : 0;  // NaN average counts as not above 1
    // A solution freezes below its own freezing point: cold brine stays liquid, thick.
    const double ts = t + freezeShift_;
    if (!(visco > 0) && freezeShift_ > 0 && ts > 1 && 0.7 - 1 / ts > 0) visco = 0.02;
  }
  if (visco <= 0) {
    visco = 0;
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

// Kf 1.86 and Kb 0.512 K·kg/mol for water; each solute counts its particles (an ion pair
// as two, by the thermal table), a weak acid or a molecule as one.
void Liquid::updateColligative() {
  freezeShift_ = boilShift_ = 0;
  LiquidMass* water = getWater();
  if (!water || !(water->mass > 0)) return;
  double particles = 0;
  for (auto& e : chemList) {
    if (!e->Life || !e->soluted || !e->chem || !(e->chem->Mm > 0)) continue;
    const Thermo* t = Database::GetThermo(e->chem->CName);
    const double i = t && t->VantHoff > 0 ? t->VantHoff : 1;
    particles += i * e->mass / e->chem->Mm;
  }
  const double molality = particles / (water->mass / 1000);
  freezeShift_ = 1.86 * molality;
  boilShift_ = 0.512 * molality;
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
