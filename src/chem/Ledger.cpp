#include "chem/Ledger.h"

#include <cmath>
#include <unordered_map>

#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/Formula.h"

namespace mixora {

namespace {
// Mass fraction of each element in a chemical, read once from its formula.
const std::map<std::string, double>& fractions(const std::string& cname) {
  static std::unordered_map<std::string, std::map<std::string, double>> cache;
  auto it = cache.find(cname);
  if (it != cache.end()) return it->second;
  std::map<std::string, double> f;
  const Chem* c = Database::GetChem(cname);
  Formula formula;
  std::string error;
  if (c && parseFormula(c->DName, formula, error)) {
    const double m = molarMass(formula);
    if (m > 0)
      for (auto& [el, n] : formula.atoms) f[el] = n * atomicWeight(el) / m;
  }
  if (f.empty()) f[cname] = 1;  // a dye or a mixture: an element of its own
  return cache.emplace(cname, std::move(f)).first->second;
}
}  // namespace

void Ledger::add(Grams& g, const Chem* c, double grams) {
  if (c && std::isfinite(grams) && grams != 0) g[c->CName] += grams;
}

void Ledger::arriveChange(const Grams& before, const Grams& after) {
  for (auto& [c, grams] : after) {
    auto it = before.find(c);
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
  for (auto& [c, grams] : arrived) elements(c, std::fabs(grams), out);
  for (auto& [c, grams] : air) elements(c, std::fabs(grams), out);
  return out;
}

}  // namespace mixora
