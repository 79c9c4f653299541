#include "matter/GasMass.h"

#include "app/Macro.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "matter/Gas.h"
#include "lab/Lab.h"
#include "chem/Ledger.h"

namespace mixora {

GasMass::GasMass(const std::string& name, double amount, double temperature, Gas* l)
    : chem(Database::GetChem(name)), mass(amount), temp(temperature), layer(l), name_(name),
      isAir_(false) {
  if (chem) name_ = chem->CName;
  isAir_ = IsAirName(name_);
}

GasMass::GasMass(const Chem* c, double amount, double temperature, Gas* l)
    : chem(c), mass(amount), temp(temperature), layer(l) {
  if (chem) name_ = chem->CName;
  isAir_ = IsAirName(name_);
}

void GasMass::addMass(double n) {
  if (isAir_) return;
  mass += n;
  checkMass();
}

void GasMass::setMass(double n) {
  if (isAir_) return;
  mass = n;
  checkMass();
}

void GasMass::addThermal(double n) {
  // Without a heat capacity or an amount the step has no meaning; leave the gas as it is.
  if (!chem || !(chem->KH > 0) || !(mass > 0)) return;
  // With n 1000 and a heat capacity of 1000, air at 99999 warms by about 0.01, while 10 of another
  // gas would gain 100 and is capped.
  double dt = n * 1000 / chem->KH / mass;
  if (dt > Macro::MAX_TEMP_CHANGE) dt = Macro::MAX_TEMP_CHANGE;
  temp += dt;
}

void GasMass::checkMass() {
  if (!(mass < Macro::MIN_LIQUID_MASS)) return;
  // Too little to hold together: it drifts out of the vessel.
  if (layer && layer->lab && layer->lab->ledger && mass > 0) layer->lab->ledger->leave(chem, mass);
  mass = 0;
  if (!Life) return;
  Life = false;
  if (layer) layer->removeChem(this);
}

}  // namespace mixora
