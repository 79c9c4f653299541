#include "matter/Soluter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "matter/Mass.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/State.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Material.h"

namespace mixora {

double Soluter::saturation(const Chem& c, double w, double tempC) {
  // Where the solubility curve is known, it holds at the water's temperature.
  if (const Thermo* t = Database::GetThermo(c.CName); t && t->hasCurve() && std::isfinite(tempC)) {
    const double s = t->solubilityAt(tempC);
    if (std::isfinite(s) && s >= 0) return w * s / 100;
  }
  return w * c.Solubility / 100;
}

namespace {
// Sums and differences of masses carry float error: an excess that small is no amount.
bool isResidue(double excess, double of) { return !(excess > 1e-9 * std::max(std::fabs(of), 1.0)); }
}  // namespace

void Soluter::update(Liquid& l) {
  // The rule adds and removes entries; walk the list as it stood.
  ChemList entries = l.chemList;
  for (auto& e : entries) {
    if (!e || !e->Life || !l.holds(e.get())) continue;
    if (e->chem && e->chem->Solubility > 0) solute(l, e->chem);
  }
  entries = l.chemList;
  for (auto& e : entries)
    if (e && e->Life && l.holds(e.get()) && e->isSuspended()) settle(l, *e);
}

// Grains cloud the liquid in their colour and, once enough has gathered, settle into a
// lump on the floor; at the lump cap they stay in the liquid.
void Soluter::settle(Liquid& l, LiquidMass& e) {
  const double floor = Window::getHeight(95);
  const double top = std::min(Window::H - l.liquidY, floor), h = floor - top;
  const double x = engine::Random::next() * Window::getWidth(), y = top + h * (0.3 + 0.7 * engine::Random::next());
  if (l.realVolume > 0 && engine::Random::next() < 0.03) l.addTurbidity(x, y, e.chem);
  LumpRegistry* lumps = l.lab ? l.lab->lumps.get() : nullptr;
  if (!lumps || e.mass < lumpLeast() || engine::Random::next() >= kSettleChance) return;
  auto lump = lumps->produceMass(e.chem, x, y, e.mass / LumpRegistry::kBodyShare, e.temp, true);
  if (!lump) return;
  // The lump weighs what its body weighs: the grains give exactly that.
  const double left = e.mass - lump->getMass();
  e.mass = std::max(left, 0.0);
  e.tomass = e.mass;
  if (!(e.mass > 1e-9)) e.setMass(0);
}

// The heat follows the grams that go into (or come out of) solution.
void Soluter::holdDissolved(Liquid& l, const Chem* c, double m) {
  LiquidMass* d = l.getSolo(c);
  const double was = d ? d->mass : 0;
  if (d) d->setMass(m);
  else l.addSoloVolume(m, c);
  l.heatOfSolution(c, m - was);
}

double Soluter::lumpLeast() { return 1.25 * Macro::MIN_MASS * Window::getDev(); }

// Too little to come out as its own phase stays dissolved (supersaturated) until it is.
bool Soluter::canComeOut(const Liquid& l, const Chem* c, double excess) {
  const Gas* gas = l.lab ? l.lab->MainGas.get() : nullptr;
  switch (State::GetState(c)) {
    case 1: return excess >= kLeastGrains;
    case 3: return excess > Macro::MIN_GAS_MASS * 1.1 || (gas && gas->find(c->CName));
    default: return excess >= Macro::MIN_LIQUID_MASS;
  }
}

void Soluter::solute(Liquid& l, const Chem* c) {
  LiquidMass* water = l.getWater();
  if (!c || !water) return;
  std::shared_ptr<LiquidMass> u;
  if (LiquidMass* p = l.getNoSolo(c)) u = p->shared_from_this();
  LiquidMass* d = l.getSolo(c);
  const double uMass = u ? u->mass : 0;
  const double T = uMass + (d ? d->mass : 0);
  const double S = saturation(*c, water->mass, water->temp);
  if (T <= S || isResidue(T - S, T)) {
    holdDissolved(l, c, T);
    if (u) u->setMass(0);
    return;
  }
  if (!u && !canComeOut(l, c, T - S)) return;
  holdDissolved(l, c, S);
  if (u) {
    // The undissolved entry keeps the excess: every other entry keeps its mass.
    if (u->Life && l.holds(u.get())) u->setMass(T - S);
    return;
  }
  precipitate(l, c, T - S);
}

void Soluter::precipitate(Liquid& l, const Chem* c, double excess) {
  if (!c || !(excess > 0) || !std::isfinite(excess)) return;
  switch (State::GetState(c)) {
    case 1:
      // It comes out of the solution as fine grains that cloud the liquid, then settle.
      l.addSuspended(excess, c, l.getAvgTemp());
      break;
    case 2:
      l.addVolume(excess, c);
      break;
    case 3: {
      Gas* gas = l.lab ? l.lab->MainGas.get() : nullptr;
      if (!gas) break;
      if (auto g = gas->find(c->CName)) {
        if (g->isAir() && l.lab->ledger) l.lab->ledger->fromAir(c, -excess);
        g->addMass(excess);
      } else {
        gas->addGas(c, excess);
        if (auto n = gas->find(c->CName)) n->setMass(excess);
      }
      break;
    }
    default:
      break;
  }
}

void Soluter::SoluteSolid(Liquid& l, Mass& lump) {
  const Chem* c = lump.chem;
  LiquidMass* water = l.getWater();
  if (!c || !water || !lump.Life) return;
  LiquidMass* d = l.getSolo(c);
  const double T = lump.getMass() + (d ? d->mass : 0);
  const double S = saturation(*c, water->mass, water->temp);
  if (T <= S) {
    holdDissolved(l, c, T);
    lump.SlowRemove();
    return;
  }
  // Up to saturation, taken from the lump; a reaction may have left more dissolved than
  // the water holds, and that excess is brought out by the liquid's own rule.
  // A lump gives its grams a step at a time, not a crumb every tick: each step is a new
  // piece, and a reaction drawing on the solution would otherwise make one each tick.
  const double had = d ? d->mass : 0.0, take = S - had, m = lump.getMass();
  if (take > kLeastGrains && take >= std::max(0.02 * m, 0.01)) {
    holdDissolved(l, c, S);
    const double rest = 1 - take / m;
    lump.Split(1, rest > 0 ? std::sqrt(rest) : 0);
    return;
  }
  if (engine::Random::next() < 0.01) {
    l.addBubble(lump.x, lump.y, 1);
    l.addSolution(lump.x, lump.y, c, lump.que0->imageHeight(), lump.alpha, 1);
  }
}

void Soluter::SoluteAquaRegia(Liquid& l, Mass& lump) {
  const Chem* c = lump.chem;
  if (!c || !lump.Life || !l.isAquaRegia() || !(c->Density2 > 0)) return;
  // The whole lump dissolves, gram for gram.
  const double m = lump.getMass();
  if (LiquidMass* d = l.getSolo(c)) d->addMass(m);
  else l.addSoloVolume(m, c);
  l.heatOfSolution(c, m);
  lump.SlowRemove();
}

}  // namespace mixora
