// One gas above the liquid. The air gases keep their amount for ever; the others
// leave the gas layer once they run out.
#pragma once
#include <string>

namespace mixora {

class Chem;
class Gas;

class GasMass {
 public:
  static constexpr double kAirMass = 99999;

  // The substance is found by name (GetChem); `layer` is the gas layer that lists it.
  explicit GasMass(const std::string& name, double amount = 10, double temperature = 25,
                   Gas* layer = nullptr);
  GasMass(const Chem* c, double amount, double temperature, Gas* layer);

  const Chem* chem = nullptr;
  double mass = 10;
  bool Life = true;
  double temp = 25;
  Gas* layer = nullptr;

  // "O2" and "N2": their amount never changes.
  bool isAir() const { return isAir_; }
  static bool IsAirName(const std::string& cname) { return cname == "O2" || cname == "N2"; }
  const std::string& name() const { return name_; }

  void addMass(double n);
  void setMass(double n);
  double getMass() const { return mass; }
  double getTemp() const { return temp; }
  // Heat n (scaled by the substance's heat capacity and the amount); at most 1 °C a step.
  void addThermal(double n);

 private:
  void checkMass();
  std::string name_;
  bool isAir_ = false;
};

}  // namespace mixora
