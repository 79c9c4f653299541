/*
 * Converts recorded grams of chemicals into grams of elements, which can be compared across
 * reactions. balance and scale expand each chemical through elements, which uses cached mass
 * fractions. These come from the formula in DName, else from a reaction that makes the chemical,
 * else the chemical counts as its own element.
 */
#include "chem/Ledger.h"

#include <cmath>
#include <unordered_map>

#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/Formula.h"
#include "chem/Reaction.h"

namespace mixora {

namespace {
using Fractions = std::map<std::string, double>;

bool fromFormula(const Chem* c, Fractions& f) {
  Formula formula;
  std::string error;
  if (!c || !parseFormula(c->DName, formula, error)) return false;
  const double m = molarMass(formula);
  if (!(m > 0)) return false;
  // For H2O, H gets 2 × 1.008 / 18.015 = 0.112 and O gets 0.888.
  for (auto& [el, n] : formula.atoms) f[el] = n * atomicWeight(el) / m;
  return true;
}

// A chemical without a formula (a dye complex) is what a reaction that makes it puts
// in: its reactants' elements less its other products', per gram of it.
bool fromReaction(const Chem* c, Fractions& f) {
  for (auto& [key, r] : Database::ReactionPool()) {
    if (!r) continue;
    const size_t n = r->Reactant.size() + r->Product.size();
    if (r->Modulus.size() < n) continue;
    double made = 0;
    Fractions el;
    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) {
      const Chem* p = i < r->Reactant.size() ? r->Reactant[i] : r->Product[i - r->Reactant.size()];
      if (!p) { ok = false; break; }
      const double grams = r->Modulus[i] * p->Mm * (i < r->Reactant.size() ? 1 : -1);
      if (p == c) {
        // A product's grams are negative here, so subtracting them makes made positive. A reaction
        // that also consumes c is passed over.
        if (i >= r->Reactant.size()) made -= grams;
        else ok = false;
        continue;
      }
      Fractions pf;
      if (!fromFormula(p, pf)) ok = false;
      for (auto& [e, share] : pf) el[e] += share * grams;
    }
    if (!ok || !(made > 0)) continue;
    // Elements that cancel can leave a rounding residue, so amounts up to a billionth of made are
    // dropped.
    for (auto& [e, g] : el)
      if (std::fabs(g) > 1e-9 * made) f[e] = g / made;
    if (!f.empty()) return true;
  }
  return false;
}

// Mass fraction of each element in a chemical, worked out once.
const Fractions& fractions(const std::string& cname) {
  // The first answer for a name is kept, so both main tables must be in before it is asked for.
  static std::unordered_map<std::string, Fractions> cache;
  auto it = cache.find(cname);
  if (it != cache.end()) return it->second;
  Fractions f;
  const Chem* c = Database::GetChem(cname);
  if (!fromFormula(c, f) && !(c && fromReaction(c, f))) f = {{cname, 1}};  // an element of its own
  return cache.emplace(cname, std::move(f)).first->second;
}
}  // namespace

void Ledger::add(Grams& g, const Chem* c, double grams) {
  // One NaN or infinity would spoil the running total for good.
  if (c && std::isfinite(grams) && grams != 0) g[c->CName] += grams;
}

void Ledger::arriveChange(const Grams& before, const Grams& after) {
  for (auto& [c, grams] : after) {
    auto it = before.find(c);
    // A rise from 5 to 8 adds 3; a fall adds nothing.
    const double gain = grams - (it == before.end() ? 0 : it->second);
    if (gain > 0) arrived[c] += gain;
  }
}

void Ledger::elements(const std::string& cname, double grams, Grams& into) {
  for (auto& [el, share] : fractions(cname)) into[el] += share * grams;
}

Ledger::Grams Ledger::balance(const Grams& present) const {
  Grams out;
  for (auto& [c, grams] : present) elements(c, grams, out);
  for (auto& [c, grams] : left) elements(c, grams, out);
  for (auto& [c, grams] : arrived) elements(c, -grams, out);
  for (auto& [c, grams] : air) elements(c, -grams, out);
  return out;
}

Ledger::Grams Ledger::scale() const {
  Grams out;
  // Magnitudes are summed, so air given out enlarges the scale instead of cancelling arrivals.
  for (auto& [c, grams] : arrived) elements(c, std::fabs(grams), out);
  for (auto& [c, grams] : air) elements(c, std::fabs(grams), out);
  return out;
}

}  // namespace mixora
