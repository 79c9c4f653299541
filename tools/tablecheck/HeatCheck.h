// Heats of reaction from formation enthalpies, to hold the reaction table's heat column
// (kJ released per equation as written) against the thermal table.
//
// Which enthalpy each substance takes:
//   - a reactant dissolved (form 4) takes its dissolved value; any other reactant the
//     value of its state at 25 °C;
//   - a reaction is wet when a reactant is dissolved or is liquid water; a product of a
//     wet reaction that stays in the water takes its dissolved value: a solid or liquid
//     product with at least kWetSolid g per 100 g of water, a gas with at least
//     kWetGas (ammonia, hydrogen chloride, sulfur dioxide); a precipitate, a gas that
//     bubbles off and every product of a dry reaction take the value of their state at
//     25 °C, as the engine places them;
//   - where the dissolved value is not known, the value of the state at 25 °C stands in.
#pragma once
#include <cmath>
#include <string>
#include <vector>

namespace mixora::tablecheck {

constexpr double kWetSolid = 2;  // g per 100 g water
constexpr double kWetGas = 5;

struct HeatOfReaction {
  int line = 0;
  std::string key;
  double table = 0;     // the heat column
  double computed = 0;  // Σ reactants − Σ products, kJ; NaN when an enthalpy is missing
  std::string missing;  // the substances without one, e.g. "CuCO3, HCl (dissolved)"

  // More than `share` of the computed heat away, and more than `floor` kJ (formation
  // enthalpies carry a kJ or two of uncertainty, which a heat near zero must not fail on).
  bool off(double share = 0.25, double floor = 3) const {
    if (std::isnan(computed)) return true;
    double d = std::fabs(table - computed);
    return d > share * std::fabs(computed) && d > floor;
  }
};

// One entry per reaction row that names known chemicals, in file order.
std::vector<HeatOfReaction> heatsOfReaction(const std::string& chemicalText,
                                            const std::string& reactionText,
                                            const std::string& thermoText);

}  // namespace mixora::tablecheck
