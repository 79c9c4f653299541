/*
 * Gives a chemical's phase at the fixed temperature Macro::TEMP and checks its CName against short
 * lists of metals and non-metals.
 */
#include "chem/State.h"

#include <string>

#include "app/Macro.h"

namespace mixora {

int State::GetState(const Chem& chem) {
  if (chem.MP > Macro::TEMP) return 1;
  if (chem.MP <= Macro::TEMP && chem.BP >= Macro::TEMP) return 2;
  return 3;
}

bool State::IsMetal(const Chem& chem) {
  static const char* const kMetals[] = {"Ag", "Al", "Au", "Ba", "Cr", "Cs", "Cu", "Fe", "K",
                                        "Li", "Mg", "Na", "Pb", "Pt", "Zn", "Ca", "Mn"};
  // The whole text must match, case included, so "CuO" is not taken for "Cu".
  for (const char* m : kMetals)
    if (chem.CName == m) return true;
  return false;
}

bool State::IsNonMetal(const Chem& chem) {
  // Iodine is listed as the molecule, so a CName of "I" does not match.
  static const char* const kNonMetals[] = {"C", "S", "P", "As", "I2", "Si"};
  for (const char* m : kNonMetals)
    if (chem.CName == m) return true;
  return false;
}

}  // namespace mixora
