/*
 * Finds the reactions that can take place by growing the set of substances at hand until nothing
 * new is made, then estimates what each of them yields from a fixed supply. Temperature windows
 * are tested per substance and then combined per reaction, with a looser rule for pairs without a
 * gas. The yield pass looks only at reactions the first pass marked, whose reactants are therefore
 * known to be non-null.
 */
#include "tablecheck/Reachability.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/Macro.h"
#include "chem/Chem.h"
#include "chem/Reaction.h"
#include "chem/State.h"

namespace mixora::tablecheck {

double leastAmount(const Chem& p) {
  // Engine thresholds: a lump 1.25 × its vanishing size; entries and gases their least.
  if (p.Solubility > 0) return Macro::MIN_LIQUID_MASS;  // dissolves wherever water is
  switch (State::GetState(&p)) {
    // With a device factor of 0.4 this comes to half of MIN_MASS.
    case 1: return 1.25 * Macro::MIN_MASS * kSmallestDev;
    case 2: return Macro::MIN_LIQUID_MASS;
    default: return Macro::MIN_GAS_MASS * 1.1;
  }
}

// Asks whether the form occurs somewhere in the window, not throughout it. A liquid from 0 to 100
// passes for 80 to 200, since they share 80 to 100. A lump depends on the lower limit alone: one
// melting at 100 passes while t1 is below 250.
bool canBe(const Chem& c, int form, double t1, double t2) {
  switch (form) {
    case kFormLump: return t1 < c.MP + kMeltLag;
    case kFormLiquid: return std::max(t1, c.MP) <= std::min(t2, c.BP);
    case kFormGas: return t2 >= c.MP && t2 > c.BP;
    case kFormDissolved: return c.Solubility > 0;
    default: return false;
  }
}

namespace {
double mm(const Chem* c) { return c && c->Mm > 0 ? c->Mm : 0; }

bool bothSided(const ReactionFacts& r) {
  if (r.forms.size() != 2) return false;
  const bool gas = r.forms[0] == kFormGas || r.forms[1] == kFormGas;
  return !gas;  // lump–lump, lump–liquid and liquid–liquid test the warmer and the colder
}

// Can the reactants be in their forms under the window? Both-sided windows need only one
// of them warm enough and one cool enough.
bool formsFit(const ReactionFacts& r) {
  const size_t n = std::min(r.reactants.size(), r.forms.size());
  if (n == 0) return false;
  if (!bothSided(r)) {
    for (size_t i = 0; i < n; ++i)
      if (!r.reactants[i] || !canBe(*r.reactants[i], r.forms[i], r.t1, r.t2)) return false;
    return true;
  }
  bool warm = false, cool = false;
  for (size_t i = 0; i < n; ++i) {
    const Chem* c = r.reactants[i];
    // The limits -273 and 1e9 stand for an open window, so this first asks whether the form is
    // possible at all.
    if (!c || !canBe(*c, r.forms[i], -273, 1e9)) return false;
    // The two flags may come from different reactants. With lumps melting at 100 and 1000 and a
    // lower limit of 300, the second alone makes `warm` true.
    warm = warm || canBe(*c, r.forms[i], r.t1, 1e9);
    cool = cool || canBe(*c, r.forms[i], -273, r.t2);
  }
  return warm && cool;
}
}  // namespace

std::vector<Finding> reachability(const std::vector<const Chem*>& chemicals, const std::vector<ReactionFacts>& reactions,
                                  const std::vector<std::string>& alwaysThere) {
  std::set<std::string> there(alwaysThere.begin(), alwaysThere.end());
  for (const Chem* c : chemicals)
    if (c && c->Avaliable != 0) there.insert(c->CName);
  const bool water = there.count("H2O") > 0;
  std::vector<bool> happens(reactions.size(), false);
  // Repeats until a round adds no reaction, because a row may need a product of a later row. Marks
  // are never taken back, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t k = 0; k < reactions.size(); ++k) {
      const ReactionFacts& r = reactions[k];
      if (happens[k] || !formsFit(r)) continue;
      bool ready = true;
      for (size_t i = 0; i < r.reactants.size(); ++i) {
        const Chem* c = r.reactants[i];
        ready = ready && c && there.count(c->CName) &&
                (i >= r.forms.size() || r.forms[i] != kFormDissolved || water);
      }
      if (!ready) continue;
      happens[k] = true;
      grew = true;
      for (const Chem* p : r.products)
        if (p) there.insert(p->CName);
    }
  }
  std::vector<Finding> out;
  for (size_t k = 0; k < reactions.size(); ++k) {
    const ReactionFacts& r = reactions[k];
    if (!happens[k]) {
      out.push_back({r.line, "can never happen: a reactant is never at hand or never in its form in the window"});
      continue;
    }
    // Extent from the supply: each consumed reactant gives kSupplyGrams (air without end).
    const size_t nr = r.reactants.size();
    double extent = 1e300;
    for (size_t i = 0; i < nr; ++i) {
      // Net use per unit of reaction: what the product side gives back is taken off. Coefficients
      // list the reactants first, so product j is at nr + j.
      double net = i < r.modulus.size() ? r.modulus[i] : 0;
      for (size_t j = 0; j < r.products.size(); ++j)
        if (r.products[j] && r.products[j] == r.reactants[i] && nr + j < r.modulus.size()) net -= r.modulus[nr + j];
      const std::string& name = r.reactants[i]->CName;
      if (net <= 0 || name == "O2" || name == "N2") continue;
      // The scarcest reactant sets the extent, in moles: 5 g at net 2 and 50 g/mol allow 5 / 100 =
      // 0.05.
      extent = std::min(extent, kSupplyGrams / (net * mm(r.reactants[i])));
    }
    // Written as a negated test so that a NaN speed is skipped too. An extent still at 1e300 means
    // that no reactant set a limit.
    if (!(r.speed > 0) || extent >= 1e300) continue;  // a speed fault is reported on its own
    for (size_t j = 0; j < r.products.size(); ++j) {
      const Chem* p = r.products[j];
      if (!p || nr + j >= r.modulus.size()) continue;
      double net = r.modulus[nr + j];
      for (size_t i = 0; i < nr; ++i)
        if (r.reactants[i] == p) net -= r.modulus[i];
      if (net <= 0) continue;  // a catalyst comes out as it went in
      // At net 1, 40 g/mol and an extent of 0.05 this is 2 g.
      const double made = net * mm(p) * extent;
      if (made < leastAmount(*p))
        out.push_back({r.line, p->CName + " never shows: " + std::to_string(made) + " g from " +
                                   std::to_string(kSupplyGrams) + " g of each reactant"});
    }
  }
  return out;
}

}  // namespace mixora::tablecheck
