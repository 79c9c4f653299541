// One row of the ion table (CSV/ions.csv), keyed by the ion ("Cu2+", "HCrO4-"): the pKa of
// the ion acting as an acid (for a metal ion, its aqua ion's first hydrolysis).
#pragma once
#include <string>
#include <vector>

namespace mixora {

class IonData {
 public:
  enum Column { kIon = 1, kCharge, kPKa, kColumns = kPKa };

  static IonData fromRow(const std::vector<std::string>& fields);

  std::string Ion;
  double Charge = 0;
  double pKa = 0;  // NaN when not given
  double Ka() const;
};

}  // namespace mixora
