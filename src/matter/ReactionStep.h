// The amounts of one reaction step, by the balanced equation: each reactant loses
// coefficient × molar mass × extent and each product gains the same of its own, so
// what comes out weighs what went in. A substance on both sides (a catalyst) takes
// part only by its net coefficient.
#pragma once
#include <cstddef>
#include <limits>
#include <vector>

namespace mixora {

class Reaction;

class ReactionStep {
 public:
  static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

  // g per mol of reaction that reactant i gives up / product j gains (net of a catalyst).
  static double reactantGrams(const Reaction& r, size_t i);
  static double productGrams(const Reaction& r, size_t j);
  // Extent (mol) of a step that moves `grams` of reactants in all: the same total
  // the step's rate sp always moved (coefficients × sp).
  static double extentFor(const Reaction& r, double sp);
  // The extent cut to what is there (available[i] g of reactant i, kUnlimited for air).
  // A reactant that would be left below its least amount (least[i]) is taken whole,
  // when the others allow it, rather than leave a crumb that vanishes.
  static double limit(const Reaction& r, double extent, const std::vector<double>& available,
                      const std::vector<double>& least);
};

}  // namespace mixora
