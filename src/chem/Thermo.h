// One row of the thermal table (CSV/thermo.csv), keyed by the chemical's CName: formation
// enthalpies, heat capacities, fusion and boiling, ions in solution, gas solubility and the
// solubility curve. An empty field reads as NaN: the table does not know that value.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace mixora {

class Thermo {
 public:
  enum Column {
    kCName = 1, kHf, kHfAq, kCpSolid, kCpLiquid, kHfus, kHvap, kVantHoff, kHenry, kCation, kCations,
    kSol0, kSol20, kSol40, kSol60, kSol80, kSol100, kEstimated,
    kColumns = kEstimated
  };
  // Temperatures of the solubility columns, °C.
  static constexpr std::array<double, 6> kSolTemps = {0, 20, 40, 60, 80, 100};

  // From a row's fields in column order (missing trailing fields read as empty).
  static Thermo fromRow(const std::vector<std::string>& fields);

  std::string CName;
  double Hf = 0;        // kJ/mol, the state the chemical table gives at 25 °C
  double HfAq = 0;      // kJ/mol, dissolved (infinite dilution)
  double CpSolid = 0;   // J/(g·K)
  double CpLiquid = 0;  // J/(g·K)
  double Hfus = 0;      // J/g, melting
  double Hvap = 0;      // J/g, boiling at the normal boiling point
  double VantHoff = 0;  // particles per formula unit in water
  double Henry = 0;     // mol/(L·atm) at 25 °C
  std::string Cation;   // the ion whose aqua acid hydrolyses (a key of CSV/ions.csv), or empty
  double Cations = 0;   // how many of them per formula unit
  std::array<double, 6> Sol{};  // g per 100 g water at kSolTemps
  std::string Estimated;        // names of the columns that hold estimates, space-separated

  // The curve interpolated linearly between the known points and held flat beyond the
  // end ones; NaN without a curve.
  double solubilityAt(double tempC) const;
  bool hasCurve() const;
  bool estimated(const std::string& column) const;
};

// An empty field is NaN (unknown); anything else as TableReader::number reads it.
double optionalNumber(const std::string& field);

}  // namespace mixora
