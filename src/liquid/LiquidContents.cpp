// What the liquid holds: adding, removing and looking up entries, and the queries
// derived from the list.
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/Macro.h"
#include "chem/Database.h"
#include "liquid/Liquid.h"

#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "liquid/pHer.h"

namespace mixora {

Liquid::Liquid() : engine::Node("MainLiquid") {
  mouseEnabled = false;
  mouseChildren = false;
  visible = false;
  calcColor();
}

Liquid::~Liquid() {
  for (auto& e : chemList) e->liquid = nullptr;
}

LiquidMass* Liquid::find(const Chem* chem, bool dissolved) const {
  for (auto& e : chemList)
    if (e->soluted == dissolved && e->chem->CName == chem->CName) return e.get();
  return nullptr;
}

LiquidMass* Liquid::append(const Chem* chem, double mass, double temp, bool dissolved) {
  // An entry of no mass would only wait for its own removal.
  if (!(mass > 0)) return nullptr;
  auto e = std::make_shared<LiquidMass>(chem, mass, temp, dissolved);
  e->liquid = this;
  chemList.push_back(e);
  return e.get();
}

void Liquid::addVolume(double amount, const Chem* chem, double temp) {
  if (!chem) {
    // Spread over every entry by its share of the mass; each share is taken from the
    // total as it stands after the entries before it changed.
    ChemList entries = chemList;
    for (auto& e : entries) {
      if (!e->Life) continue;
      double total = getTotalMass();
      if (total > 0) e->addVolume(e->mass / total * amount);
    }
    return;
  }
  bool solutionKind = chem->State == 4;
  // A solution reagent is mostly water: it brings 90 % of its volume as water.
  // The shelf solution has already given its heat of solution; what it gives here comes
  // from diluting it further (takeDilutionHeat), so poured alone it stays as it was.
  auto withWater = [&] {
    const Chem* water = Database::GetChem("H2O");
    if (water && water != chem) addVolume(amount * 0.9, water, temp);
  };
  if (LiquidMass* e = find(chem, solutionKind)) {
    e->mergeTemp(amount, temp);
    // A solution reagent brings the same share of its chemical on every pour, as on the
    // first: converting by the pure substance's density would make a dissolved gas
    // (hydrochloric acid) all but vanish and a dissolved salt pile up.
    if (solutionKind) e->addMass(amount * 0.5), e->shelf += amount * 0.5;
    else e->addVolume(amount);
    if (solutionKind) withWater();
    return;
  }
  if (solutionKind) {
    withWater();
    if (LiquidMass* e = append(chem, amount * 0.5, temp, true)) e->shelf = e->mass;
    return;
  }
  append(chem, amount, temp, false);
}

void Liquid::addArriving(double amount, const Chem* chem, double temp) {
  if (!lab || !lab->ledger) {
    addVolume(amount, chem, temp);
    return;
  }
  const auto before = massByName();
  addVolume(amount, chem, temp);
  lab->ledger->arriveChange(before, massByName());
}

std::map<std::string, double> Liquid::massByName() const {
  std::map<std::string, double> g;
  for (auto& e : chemList)
    if (e && e->Life && e->chem) g[e->chem->CName] += e->mass;
  return g;
}

void Liquid::addToVolume(double amount, const Chem* chem, double temp, double seconds) {
  if (!chem) return;
  if (LiquidMass* e = find(chem, false)) {
    e->mergeTemp(amount, temp);
    e->addToVolume(amount, seconds);
  } else if (LiquidMass* e = append(chem, amount, temp, false)) {
    if (Ledger* l = e->ledger()) l->arrive(chem, e->mass);
  }
}

// Grams, not a volume: a melt or a product joins with exactly what it weighs.
void Liquid::addMeltVolume(double amount, const Chem* chem, double temp) {
  if (!chem) return;
  if (!std::isfinite(temp)) temp = Macro::TEMP;
  if (LiquidMass* e = find(chem, false)) {
    e->mergeTemp(amount, temp);
    e->addMass(amount);
  } else {
    append(chem, amount, temp, false);
  }
}

void Liquid::addSuspended(double grams, const Chem* chem, double temp) {
  if (!chem || !(grams > 0)) return;
  if (!std::isfinite(temp)) temp = Macro::TEMP;  // an empty vessel has no temperature of its own
  if (LiquidMass* e = find(chem, false)) {
    e->mergeTemp(grams, temp);
    e->mass += grams;  // no crumb rule: grains gather from the smallest amounts
    e->tomass += grams;
  } else if (auto* e = append(chem, grams, temp, false)) {
    (void)e;
  }
}

void Liquid::addSoloVolume(double amount, const Chem* chem, double temp) {
  if (!chem) return;
  if (LiquidMass* e = find(chem, true)) {
    e->mergeTemp(amount, temp);
    e->addVolume(amount);
  } else {
    append(chem, amount, Macro::TEMP, true);
  }
}

void Liquid::addToSoloVolume(double amount, const Chem* chem, double temp, double seconds) {
  if (!chem) return;
  if (LiquidMass* e = find(chem, true)) {
    e->mergeTemp(amount, temp);
    e->addToVolume(amount, seconds);
  } else if (LiquidMass* e = append(chem, amount, temp, true)) {
    if (Ledger* l = e->ledger()) l->arrive(chem, e->mass);
  }
}

void Liquid::removeChem(const LiquidMass* entry) {
  auto it = std::find_if(chemList.begin(), chemList.end(),
                         [&](const LiquidMassPtr& e) { return e.get() == entry; });
  if (it == chemList.end()) return;
  LiquidMassPtr keep = *it;  // the caller may be the entry itself
  keep->liquid = nullptr;
  chemList.erase(it);
}

void Liquid::removeAllChem() {
  solutionHeat_ = 0;
  dilutionGiven_ = 0;
  ChemList entries;
  entries.swap(chemList);
  for (auto& e : entries) {
    if (e->Life) e->doClear();
    e->liquid = nullptr;
  }
}

bool Liquid::holds(const LiquidMass* entry) const {
  for (auto& e : chemList)
    if (e.get() == entry) return true;
  return false;
}

double Liquid::getTotalMass() const {
  double m = 0;
  for (auto& e : chemList)
    if (e->Life) m += e->mass;
  return m;
}

double Liquid::getDensity() const {
  double m = 0, w = 0;
  for (auto& e : chemList) {
    if (!e->Life) continue;
    m += e->mass;
    w += e->mass * e->chem->Density2;
  }
  return m > 0 ? w / m : 0;
}

double Liquid::getAvgTemp() const {
  double m = 0, t = 0;
  for (auto& e : chemList) {
    if (!e->Life) continue;
    m += e->mass;
    t += e->mass * e->temp;
  }
  return m > 0 ? t / m : std::numeric_limits<double>::quiet_NaN();
}

LiquidMass* Liquid::getWater() const { return waterOf(chemList); }

LiquidMass* Liquid::waterOf(const ChemList& entries) {
  for (auto& e : entries)
    if (e->chem->CName == "H2O") return e.get();
  return nullptr;
}

LiquidMass* Liquid::getTinter() const {
  static const char* const kTinters[] = {"Blue", "Mint", "Yellow", "Purple", "Green"};
  for (auto& e : chemList)
    for (const char* t : kTinters)
      if (e->chem->CName == t) return e.get();
  return nullptr;
}

LiquidMass* Liquid::getSolo(const Chem* chem) const { return chem ? find(chem, true) : nullptr; }
LiquidMass* Liquid::getNoSolo(const Chem* chem) const { return chem ? find(chem, false) : nullptr; }

bool Liquid::aquaRegiaIn(const ChemList& entries) {
  int count = 0;
  bool nitric = false, hydrochloric = false;
  for (auto& e : entries) {
    const std::string& n = e->chem->CName;
    if (n == "HNO3") nitric = true;
    if (n == "HCl") hydrochloric = true;
    if (n == "HNO3" || n == "HCl") ++count;
  }
  // Both acids must be there: the two forms of one acid are not aqua regia.
  return count == 2 && nitric && hydrochloric;
}

double Liquid::pH() const { return pHer::getPh(chemList); }

}  // namespace mixora
