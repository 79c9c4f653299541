/*
 * Parses a row of the thermal table and answers questions about it. Unknown numbers are kept as
 * NaN rather than 0, and the curve methods skip them.
 */
#include "chem/Thermo.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "chem/TableReader.h"

namespace mixora {

double optionalNumber(const std::string& field) {
  if (field.empty()) return std::numeric_limits<double>::quiet_NaN();
  return TableReader::number(field);
}

Thermo Thermo::fromRow(const std::vector<std::string>& fields) {
  auto text = [&](int column) -> std::string {
    size_t i = static_cast<size_t>(column - 1);
    return i < fields.size() ? fields[i] : std::string();
  };
  auto value = [&](int column) { return optionalNumber(text(column)); };
  Thermo t;
  t.CName = text(kCName);
  t.Hf = value(kHf);
  t.HfAq = value(kHfAq);
  t.CpSolid = value(kCpSolid);
  t.CpLiquid = value(kCpLiquid);
  t.Hfus = value(kHfus);
  t.Hvap = value(kHvap);
  t.VantHoff = value(kVantHoff);
  t.Henry = value(kHenry);
  t.Cation = text(kCation);
  t.Cations = value(kCations);
  for (size_t i = 0; i < t.Sol.size(); ++i) t.Sol[i] = value(kSol0 + static_cast<int>(i));
  t.Estimated = text(kEstimated);
  return t;
}

bool Thermo::hasCurve() const {
  for (double s : Sol)
    if (!std::isnan(s)) return true;
  return false;
}

double Thermo::solubilityAt(double tempC) const {
  // Known points only: a curve may stop short (a salt that decomposes in hot water).
  int lo = -1, hi = -1;
  for (size_t i = 0; i < Sol.size(); ++i) {
    if (std::isnan(Sol[i])) continue;
    // lo keeps the last known point at or below tempC, hi the first at or above it. With 0, 20 and
    // 60 known, 50 °C picks 20 and 60.
    if (kSolTemps[i] <= tempC) lo = static_cast<int>(i);
    if (kSolTemps[i] >= tempC && hi < 0) hi = static_cast<int>(i);
  }
  // A NaN tempC ends here too, as both comparisons fail for it.
  if (lo < 0 && hi < 0) return std::numeric_limits<double>::quiet_NaN();
  if (lo < 0) return Sol[static_cast<size_t>(hi)];
  // On a known point lo equals hi, and interpolating would divide zero by zero.
  if (hi < 0 || hi == lo) return Sol[static_cast<size_t>(lo)];
  double t0 = kSolTemps[static_cast<size_t>(lo)], t1 = kSolTemps[static_cast<size_t>(hi)];
  // For 50 °C between 20 and 60 this is 30 / 40 = 0.75.
  double f = (tempC - t0) / (t1 - t0);
  return Sol[static_cast<size_t>(lo)] + f * (Sol[static_cast<size_t>(hi)] - Sol[static_cast<size_t>(lo)]);
}

bool Thermo::estimated(const std::string& column) const {
  std::istringstream in(Estimated);
  std::string word;
  // Whole words are compared, so a name inside a longer one does not match.
  while (in >> word)
    if (word == column) return true;
  return false;
}

}  // namespace mixora
