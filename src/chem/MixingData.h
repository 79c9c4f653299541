// One row of the mixing table (CSV/mixing.csv), keyed by the CName of a liquid that mixes
// with water: the mixture's density and the heat mixing releases, by mass share.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace mixora {

class MixingData {
 public:
  // CName, Rho0 ... Rho100 (every 10 %), Heat10 ... Heat90.
  enum Column { kCName = 1, kRho0, kHeat10 = kRho0 + 11, kColumns = kHeat10 + 8 };

  static MixingData fromRow(const std::vector<std::string>& fields);

  std::string CName;
  std::array<double, 11> Rho{};   // g/mL at 20 °C, 0 % to 100 % of the liquid by mass
  std::array<double, 11> Heat{};  // J released per g of mixture at 25 °C; 0 at both ends

  // Interpolated at a mass share of the liquid from 0 to 1 (clamped).
  double densityAt(double share) const;
  double heatAt(double share) const;
};

}  // namespace mixora
