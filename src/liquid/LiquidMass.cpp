#include "liquid/LiquidMass.h"

#include <algorithm>
#include <cmath>

#include "app/Macro.h"
#include "engine/Tween.h"
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "chem/Ledger.h"

namespace mixora {

LiquidMass::LiquidMass(const Chem* c, double m, double t, bool dissolved)
    : mass(m), tomass(m), temp(t), chem(c), soluted(dissolved) {}

LiquidMass::~LiquidMass() { stopFill(); }

void LiquidMass::massCheck() {
  if (mass >= Macro::MIN_LIQUID_MASS) return;
  // Grains gather from the least amounts; only a melt or a solution has a crumb to lose.
  if (mass > 1e-9 && isSuspended()) return;
  // A crumb too small to keep wets the glass or evaporates: it leaves the vessel.
  if (Life && mass > 0 && liquid && !liquid->crumbsCounted)
    if (Ledger* l = ledger()) l->leave(chem, mass);
  mass = 0;
  tomass = 0;
  Life = false;
  stopFill();
  Destroy();
}

void LiquidMass::stopFill() {
  if (auto t = fill_.lock()) t->stop();
  fill_.reset();
  fillAmount_ = 0;
}

bool LiquidMass::isFilling() const {
  auto t = fill_.lock();
  return t && t->running();
}

// Shifts the fill's goal by the same difference, so what is still to come stays the same: at 10 g
// heading for 30, setting 5 makes the goal 25.
void LiquidMass::setMass(double n) {
  tomass += n - mass;
  mass = n;
  massCheck();
}

void LiquidMass::addMass(double n) {
  mass += n;
  tomass += n;
  massCheck();
}

void LiquidMass::addVolume(double v) { addMass(v * chem->getDensity(temp)); }

void LiquidMass::addToVolume(double v, double seconds) {
  tomass += v * chem->Density2;
  stopFill();
  double amount = tomass - mass;
  if (seconds <= 0) {
    if (Ledger* l = ledger()) l->arrive(chem, tomass - mass);
    mass = tomass;
    if (liquid) liquid->StopPourIn();
    massCheck();
    return;
  }
  fillAmount_ = amount;
  fillDone_ = 0;
  std::weak_ptr<LiquidMass> self = weak_from_this();
  fill_ = engine::Tween::to(
      shared_from_this(), &fillProgress_, 0, 1, seconds, engine::Ease::Linear,
      [self] {
        auto e = self.lock();
        if (e && e->Life && e->liquid) e->liquid->StopPourIn();
      },
      [self](double p) {
        auto e = self.lock();
        if (!e || !e->Life) return;
        double d = (p - e->fillDone_) * e->fillAmount_;
        e->fillDone_ = p;
        e->mass += d;
        if (Ledger* l = e->ledger()) l->arrive(e->chem, d);
        if (p >= 1) e->tomass = e->mass;
        e->massCheck();
      });
  massCheck();
}

// Unlike massCheck, leaves the entry in the liquid's list.
void LiquidMass::doClear() {
  mass = 0;
  tomass = 0;
  Life = false;
  stopFill();
}

// Weights by the mass held before the addition: 100 g at 20° with 50 g at 80° gives 40°.
void LiquidMass::mergeTemp(double amount, double t) {
  double total = amount + mass;
  if (total != 0) temp = (mass * temp + amount * t) / total;
  tempCheck();
}

void LiquidMass::addThermal(double heat) { pullTowards(heat, NAN); }

void LiquidMass::pullTowards(double heat, double target) {
  // A row without heat capacity would turn the temperature into NaN for the whole mix,
  // and a mass too small to count would turn any heat into an absurd temperature.
  if (!(chem->KH > 0) || !(mass >= Macro::MIN_LIQUID_MASS)) return;
  double dt = heat / chem->KH / mass;
  if (dt > Macro::MAX_TEMP_CHANGE) dt = Macro::MAX_TEMP_CHANGE;
  // Exchange towards a temperature ends there: a light entry must not swing past it.
  if (std::isfinite(target)) {
    // If the entry is already past the target, the change becomes zero rather than reversing.
    if (dt > 0 && temp + dt > target) dt = std::max(target - temp, 0.0);
    if (dt < 0 && temp + dt < target) dt = std::min(target - temp, 0.0);
  }
  temp = std::max(temp + dt, kAbsoluteZero);
  tempCheck();
}

bool LiquidMass::isSuspended() const { return !soluted && chem && chem->Type == "Solid" && temp < chem->MP; }

void LiquidMass::tempCheck() {
  if (soluted) return;
  // A solid's grains take the liquid's temperature; only a melt would freeze at its point.
  // Water freezes and boils where what is dissolved in it puts those points.
  const bool water = liquid && chem->CName == "H2O";
  const double mp = chem->MP - (water ? liquid->freezingDepression() : 0);
  const double bp = chem->BP + (water ? liquid->boilingElevation() : 0);
  if (temp <= mp && chem->Type != "Solid") {
    temp = mp;
  } else if (temp > bp) {
    temp = bp;
    const double before = mass;
    addMass(-0.002);  // boiling off, out of the vessel
    if (Ledger* l = ledger()) l->leave(chem, before - mass);
  }
}

double LiquidMass::getVolume() const {
  double v = mass / chem->Density2;
  return soluted ? v / 5 : v;
}

double LiquidMass::getMol() const { return mass / chem->Mm; }

double LiquidMass::getMoler() const {
  double v = liquid ? liquid->sumVolume() : 0;
  return v > 0 ? getMol() / (v / 1000) : 0;
}

Ledger* LiquidMass::ledger() const { return liquid && liquid->lab ? liquid->lab->ledger.get() : nullptr; }

void LiquidMass::Destroy() {
  if (liquid) liquid->removeChem(this);
}

}  // namespace mixora
