// One reaction of the reaction table and its conditions. Immutable once made.
#pragma once
#include <string>
#include <vector>

#include "chem/Chem.h"

namespace mixora {

// Reactant form codes.
enum Form { kFormLump = 1, kFormLiquid = 2, kFormGas = 3, kFormDissolved = 4 };

class Con {
 public:
  Con() = default;
  // From the window list (lower, upper) and the form list; missing items read 0.
  Con(const std::vector<double>& temps, const std::vector<double>& states);
  double temp1 = 0;
  double temp2 = 0;
  std::vector<double> State;  // one form code per reactant, in key order
};

class Reaction {
 public:
  // Columns of the reaction table (1-based).
  enum Column { kKey = 1, kSpeed, kReactants, kProducts, kModulus, kWindow, kForms, kEffect,
                kHeat, kEffectColor, kColumns = kEffectColor };

  // Reactant and product keys are resolved through Database::GetChem now; a key that
  // names no chemical leaves a null entry.
  Reaction(std::string key, double speed, const std::vector<std::string>& reactants,
           const std::vector<std::string>& products, std::vector<double> modulus, Con con,
           std::string effect, double rek, double effectColor);
  // From a row's ten columns (missing trailing fields read as empty).
  static Reaction fromRow(const std::vector<std::string>& fields);

  std::string Key;
  std::vector<const Chem*> Reactant;
  std::vector<const Chem*> Product;
  std::vector<double> Modulus;  // reactants' coefficients first, then the products'
  Con con;
  double reactionSpeed = 0;
  std::string Effect;
  double Rek = 0;
  double EffectColor = 0;
};

}  // namespace mixora
