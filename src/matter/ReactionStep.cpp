/*
 * Converts between a reaction's rate and the grams it moves in one step. extentFor turns the rate
 * into moles of reaction, limit cuts those to the stock at hand, and reactantGrams and
 * productGrams give the factors from moles back to grams. Coefficients sit in one list, reactants
 * first, so product j is read at Reactant.size() + j.
 */
#include "matter/ReactionStep.h"

#include <algorithm>

#include "chem/Chem.h"
#include "chem/Reaction.h"

namespace mixora {

namespace {
double coef(const Reaction& r, size_t i) { return i < r.Modulus.size() ? r.Modulus[i] : 0; }
double mm(const Chem* c) { return c && c->Mm > 0 ? c->Mm : 0; }

// The product's coefficient on the other side for a substance named on both.
double sameOnProducts(const Reaction& r, const Chem* c) {
  double n = 0;
  for (size_t j = 0; j < r.Product.size(); ++j)
    if (c && r.Product[j] && r.Product[j]->CName == c->CName) n += coef(r, r.Reactant.size() + j);
  return n;
}
double sameOnReactants(const Reaction& r, const Chem* c) {
  double n = 0;
  for (size_t i = 0; i < r.Reactant.size(); ++i)
    if (c && r.Reactant[i] && r.Reactant[i]->CName == c->CName) n += coef(r, i);
  return n;
}
}  // namespace

double ReactionStep::reactantGrams(const Reaction& r, size_t i) {
  if (i >= r.Reactant.size()) return 0;
  const Chem* c = r.Reactant[i];
  const double net = coef(r, i) - sameOnProducts(r, c);
  return net > 0 ? net * mm(c) : 0;
}

double ReactionStep::productGrams(const Reaction& r, size_t j) {
  if (j >= r.Product.size()) return 0;
  const Chem* c = r.Product[j];
  const double net = coef(r, r.Reactant.size() + j) - sameOnReactants(r, c);
  return net > 0 ? net * mm(c) : 0;
}

// Divides by the grams of one mole of reaction. With 2 mol at 2 g/mol and 1 mol at 32 g/mol, n is
// 3 and g is 36, so sp 0.12 gives 0.01 mol, which moves 0.36 g.
double ReactionStep::extentFor(const Reaction& r, double sp) {
  double n = 0, g = 0;
  for (size_t i = 0; i < r.Reactant.size(); ++i) {
    const double gi = reactantGrams(r, i);
    if (gi <= 0) continue;
    n += gi / mm(r.Reactant[i]);
    g += gi;
  }
  return g > 0 ? sp * n / g : 0;
}

double ReactionStep::limit(const Reaction& r, double extent, const std::vector<double>& available,
                           const std::vector<double>& least) {
  const size_t n = std::min(available.size(), r.Reactant.size());
  std::vector<double> cap(n, kUnlimited);
  double most = kUnlimited;
  for (size_t i = 0; i < n; ++i) {
    const double g = reactantGrams(r, i);
    if (g > 0 && available[i] != kUnlimited) cap[i] = std::max(available[i], 0.0) / g;
    most = std::min(most, cap[i]);
  }
  double e = std::min(extent, most);
  for (size_t i = 0; i < n; ++i) {
    if (cap[i] == kUnlimited || cap[i] <= e) continue;
    const double left = available[i] - e * reactantGrams(r, i);
    const double floor = i < least.size() ? least[i] : 0;
    // Needing 10 g per mol with 10.5 g there, an extent of 1 leaves 0.5 g; if the least is 1 g,
    // the extent grows to 1.05. The test against most keeps this from overdrawing a scarcer
    // reactant.
    if (left < floor && cap[i] <= most) e = cap[i];
  }
  return e;
}

}  // namespace mixora
