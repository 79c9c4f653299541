// Heat: outside heat into every entry, the pull towards room temperature and towards
// the mix's average, and boiling.
#include <algorithm>
#include <cmath>

#include "chem/Chem.h"

#include "app/Macro.h"
#include "app/Window.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"

namespace mixora {

void Liquid::addThermal(double heat) {
  ChemList entries = chemList;
  for (auto& e : entries) {
    if (!e->Life) continue;
    // Dissolved substances follow the water's heat a thousand times more slowly.
    e->addThermal(e->soluted ? heat : heat * 1000);
  }
  if (heat > 10) createSmoke(heat / 5000);
}

void Liquid::heatOfSolution(const Chem* chem, double grams) {
  // Solk is the heat of solution in tens of kJ per mole (positive warms); the liquid's
  // heat is in joules of the water it warms.
  if (!chem || chem->Solk == 0 || !(chem->Mm > 0)) return;
  solutionHeat_ += chem->Solk * 1e4 * grams / chem->Mm;
}

// A shelf solution holds 0.9 g of water for every 0.5 g of its acid or base. Diluted to
// water W, a fraction 1 - 1.8 s / W of its heat of solution comes out: none while it is
// at shelf strength, nearly all of it in much water, whichever is poured into which.
double Liquid::dilutionHeat() const {
  const LiquidMass* water = getWater();
  const double w = water ? water->mass : 0;
  if (!(w > 0)) return 0;
  double q = 0;
  for (auto& e : chemList) {
    const Chem* c = e->chem;
    if (!e->Life || !e->soluted || !(e->shelf > 0) || !c || c->State != 4) continue;
    if ((c->PMH == 0 && c->PMOH == 0) || c->Solk == 0 || !(c->Mm > 0)) continue;
    const double s = std::min(e->shelf, e->mass);
    q += c->Solk * 1e4 / c->Mm * s * std::max(0.0, 1 - 1.8 * s / w);
  }
  return q;
}

// Heat is given as the dilution goes on; pouring out or using up the acid gives none back.
void Liquid::takeDilutionHeat() {
  for (auto& e : chemList) e->shelf = std::min(e->shelf, e->mass);
  const double q = dilutionHeat();
  if (std::fabs(q) > std::fabs(dilutionGiven_)) solutionHeat_ += q - dilutionGiven_;
  dilutionGiven_ = q;
}

void Liquid::releaseSolutionHeat() {
  if (solutionHeat_ == 0) return;
  const LiquidMass* water = getWater();
  if (!water || !(water->mass > 0)) return;
  // At most 0.9 °C of the water per frame, under the 1 °C cap of one change.
  const double most = 0.9 * water->chem->KH * water->mass / 1000;
  const double give = std::clamp(solutionHeat_, -most, most);
  solutionHeat_ -= give;
  if (std::fabs(solutionHeat_) < 1e-9) solutionHeat_ = 0;
  addThermal(give);
}

void Liquid::calcTemp() {
  takeDilutionHeat();
  releaseSolutionHeat();
  ChemList entries = chemList;
  for (auto& e : entries) {
    if (!holds(e.get())) continue;
    double d = e->temp - Macro::TEMP;
    if (d != 0) {
      e->pullTowards(-d * 0.5, Macro::TEMP);
      if (d > 15 && holds(e.get())) createSmoke((e->temp - Macro::TEMP) / 40);
    }
    if (!holds(e.get())) continue;
    double avg = getAvgTemp();
    double d2 = e->temp - avg;
    if (d2 != 0) {
      e->pullTowards(-d2, avg);
      if (d2 > 10) createSmoke((e->temp - Macro::TEMP) / 40);
    }
  }

  double D = getAvgTemp() - Macro::TEMP;
  boilSound();
  if (D > 20) {
    if (D > 100) D = 100;
    if (D > 70 && engine::Random::next() < (D - 20) / 1000)
      startSpread(engine::Random::next() * Window::W, (D - 20) / 10);
    if (engine::Random::next() < (D - 20) / 200) {
      int count = static_cast<int>(std::floor((D - 20) / 20 + 0.5));
      if (count > 0) {
        if (hooks.boilBubbles) hooks.boilBubbles(count);
        else boil(count);
      }
    }
  }
}

}  // namespace mixora
