/*
 * Turns a row of text fields into two eleven-point curves and reads both by the same linear
 * interpolation.
 */
#include "chem/MixingData.h"

#include <algorithm>
#include <cmath>

#include "chem/Thermo.h"

namespace mixora {

namespace {

double along(const std::array<double, 11>& points, double share) {
  // std::clamp would let NaN through, and converting it to an index is undefined.
  if (std::isnan(share)) return std::nan("");
  double x = std::clamp(share, 0.0, 1.0) * 10;
  // The cap keeps points[i + 1] in range: share 1 gives i = 9, f = 1. Share 0.25 gives i = 2, f =
  // 0.5, halfway between the 20 % and 30 % points.
  size_t i = std::min<size_t>(static_cast<size_t>(x), 9);
  double f = x - static_cast<double>(i);
  return points[i] + f * (points[i + 1] - points[i]);
}

}  // namespace

MixingData MixingData::fromRow(const std::vector<std::string>& fields) {
  auto text = [&](int column) -> std::string {
    size_t i = static_cast<size_t>(column - 1);
    return i < fields.size() ? fields[i] : std::string();
  };
  MixingData m;
  m.CName = text(kCName);
  for (size_t i = 0; i < m.Rho.size(); ++i) m.Rho[i] = optionalNumber(text(kRho0 + static_cast<int>(i)));
  m.Heat.fill(0);
  for (size_t i = 1; i < 10; ++i) m.Heat[i] = optionalNumber(text(kHeat10 + static_cast<int>(i) - 1));
  return m;
}

double MixingData::densityAt(double share) const { return along(Rho, share); }
double MixingData::heatAt(double share) const { return along(Heat, share); }

}  // namespace mixora
