// Builds the meter's two columns from the vessel's contents: gases, liquid entries
// and lumps grouped by formula.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "liquid/LiquidMass.h"
#include "matter/GasMass.h"

namespace mixora {

class Chem;
class Mass;
class MeterBox;

class Meter {
 public:
  struct Lump {
    const Chem* chem = nullptr;
    double mass = 0;  // g
    double temp = 0;  // °C
  };
  struct Columns {
    std::string names, values;
  };

  static Columns build(const std::vector<std::shared_ptr<GasMass>>& gases,
                       const std::vector<LiquidMassPtr>& liquid, const std::vector<Lump>& lumps);
  // Living lumps of the registry, in its order.
  static std::vector<Lump> lumpsOf(const std::map<std::string, std::shared_ptr<Mass>>& registry);
  // From the vessel's gas layer, liquid and lump registry, into the panel.
  static void getData(MeterBox& box);
};

}  // namespace mixora
