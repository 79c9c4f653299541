// Display formulas (as the chemical table writes them) to element counts and molar masses.
#pragma once
#include <map>
#include <string>

namespace mixora {

struct Formula {
  std::map<std::string, double> atoms;  // element symbol -> count
  int charge = 0;
};

// Standard atomic weight of an element symbol, or 0 when the symbol is not an element.
double atomicWeight(const std::string& symbol);

// Reads formulas such as "H2O", "Al2(SO4)3", "K4[Fe(CN)6]", "CuSO4·5H2O" (also "." "•" "*"
// as the hydrate dot), with an optional charge at the end: "^2+", "²⁺", "⁻", or a bare
// trailing "+"/"-" for a single charge. A trailing state such as "(aq)" is ignored.
// Subscript digits count as digits. On failure returns false and says why in `error`.
bool parseFormula(const std::string& text, Formula& out, std::string& error);

double molarMass(const Formula& f);

}  // namespace mixora
