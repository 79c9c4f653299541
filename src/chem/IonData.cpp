/*
 * Fills an ion record from one table row, reading missing columns as empty text, and derives Ka
 * from pKa.
 */
#include "chem/IonData.h"

#include <cmath>

#include "chem/Thermo.h"

namespace mixora {

IonData IonData::fromRow(const std::vector<std::string>& fields) {
  auto text = [&](int column) -> std::string {
    size_t i = static_cast<size_t>(column - 1);
    return i < fields.size() ? fields[i] : std::string();
  };
  IonData d;
  d.Ion = text(kIon);
  d.Charge = optionalNumber(text(kCharge));
  d.pKa = optionalNumber(text(kPKa));
  return d;
}

// A pKa of 3 gives 0.001; NaN stays NaN.
double IonData::Ka() const { return std::pow(10.0, -pKa); }

}  // namespace mixora
