// One entry of the liquid: a chemical with its own mass and temperature, either as a
// liquid of its own or dissolved in the water.
#pragma once
#include <memory>

#include "chem/Chem.h"

namespace mixora {

class Ledger;

namespace engine {
class Tween;
}
class Liquid;

class LiquidMass : public std::enable_shared_from_this<LiquidMass> {
 public:
  LiquidMass(const Chem* chem, double mass, double temp, bool dissolved = false);
  ~LiquidMass();
  LiquidMass(const LiquidMass&) = delete;
  LiquidMass& operator=(const LiquidMass&) = delete;

  bool Life = true;
  double mass = 0;
  // Where the fill animation is heading; equals mass while none runs.
  double tomass = 0;
  double temp = 0;
  const Chem* chem = nullptr;
  bool soluted = false;
  // Grams of it that came in as a ready-made solution from the shelf (an acid or a base
  // gives its heat as that solution is diluted further in the vessel).
  double shelf = 0;
  // The liquid whose list holds this entry; null once it has left the list.
  Liquid* liquid = nullptr;

  void setMass(double n);
  void addMass(double n);
  // By volume, with the density of the state at the entry's present temperature.
  void addVolume(double v);
  // Adds v mL over the given seconds; the liquid's incoming stream ends with it. The
  // entry must be owned by a shared_ptr (the liquid's entries are).
  void addToVolume(double v, double seconds);
  void doClear();
  void mergeTemp(double amount, double t);
  void addThermal(double heat);
  // Heat exchanged with something at `target` °C: the change stops at the target.
  void pullTowards(double heat, double target);
  static constexpr double kAbsoluteZero = -273.15;
  void tempCheck();
  // Grains of a solid carried in the liquid (a precipitate too fine to settle yet, a
  // solid that froze out of its melt): not a liquid of its own.
  bool isSuspended() const;

  double getMass() const { return mass; }
  double getTemp() const { return temp; }
  void setTemp(double t) { temp = t; }
  bool isSolute() const { return soluted; }
  double getVolume() const;
  // The ledger of the lab the entry is in, or none.
  Ledger* ledger() const;
  double getMol() const;
  double getMoler() const;
  double getDensity() const { return chem->Density2; }
  bool isFilling() const;

  void Destroy();

 private:
  void massCheck();
  void stopFill();
  // Weak: the running tween holds the entry, not the other way round.
  std::weak_ptr<engine::Tween> fill_;
  // The fill moves a progress value from 0 to 1 and adds its share of fillAmount_ at
  // each step, so mass changes made meanwhile (reactions, pouring) are kept.
  double fillProgress_ = 0, fillDone_ = 0, fillAmount_ = 0;
};

using LiquidMassPtr = std::shared_ptr<LiquidMass>;

}  // namespace mixora
