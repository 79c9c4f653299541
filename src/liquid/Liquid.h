// The one liquid in the vessel: its entries, volume, temperature, viscosity, freezing,
// colour and pH. It is a display node so the surface and body can be drawn into it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "liquid/LiquidMass.h"

namespace mixora {

using ChemList = std::vector<LiquidMassPtr>;

class Liquid : public engine::Node {
 public:
  Liquid();
  ~Liquid() override;

  // --- contents ---
  ChemList chemList;         // in order of arrival
  double realVolume = 0;     // mL, at most 80 % of the capacity
  double liquidVolume = 0;   // px², the drawn area of realVolume
  double visco = 0.7;        // 0 frozen .. 0.7
  bool isFrozen = false;
  unsigned smokeNumber = 0;  // live smoke puffs, at most 80
  unsigned bubbleTotal = 0;  // live bubbles, at most 200

  // --- colour ---
  uint32_t color = 0;
  double colorAlpha = 0;
  std::array<uint32_t, 2> colorArray{0, 0};
  std::array<double, 2> alphaArray{0, 0};
  std::array<uint32_t, 2> colorArraySurface{0xFFFFFF, 0xFFFFFF};
  std::array<double, 2> alphaArraySurface{0.02, 0.05};

  // What the surface, particles, pouring, lumps and tools provide. Each may stay empty:
  // the contents then go without that effect.
  struct Hooks {
    std::function<void(double strength, double x, double y)> createSmoke;
    std::function<void(double x, double amount)> startSpread;
    // Boiling bubbles: count bubbles at random places between the surface and the floor.
    std::function<void(int count)> boilBubbles;
    // The freeze picture at the surface centre, 5 % of H below the surface line.
    std::function<void()> startFreeze;
    std::function<void()> pourStop;
    std::function<void()> StopPourIn;
    // Called every volume step while the vessel is empty (surface centre back home).
    std::function<void()> resetSurface;
    // Sum of body mass / Density1 over living lumps with a body under the surface.
    std::function<double()> submergedLumpVolume;
    std::function<bool()> blenderOpen;
  } hooks;

  // Adding. amount is mL (a new entry takes it as grams); temp in °C.
  void addVolume(double amount, const Chem* chem = nullptr, double temp = 25);
  void addToVolume(double amount, const Chem* chem, double temp = 25, double seconds = 0);
  void addMeltVolume(double amount, const Chem* chem, double temp);
  void addSoloVolume(double amount, const Chem* chem, double temp = 25);
  void addToSoloVolume(double amount, const Chem* chem, double temp = 25, double seconds = 0);
  void addThermal(double heat);

  void removeChem(const LiquidMass* entry);
  void removeAllChem();

  // Queries.
  double getTotalVolume();  // also decides viscosity and freezing
  double getCapVolume() const;
  double getMassVolume() const;
  double getDensity() const;
  double getTotalMass() const;
  double getAvgTemp() const;  // NaN when empty
  double getVisco() const { return visco; }
  double pH() const;
  // Sum of the entries' volumes, without touching viscosity or freezing.
  double sumVolume() const;

  LiquidMass* getWater() const;
  LiquidMass* getTinter() const;
  LiquidMass* getSolo(const Chem* chem) const;
  LiquidMass* getNoSolo(const Chem* chem) const;
  bool isAquaRegia() const { return aquaRegiaIn(chemList); }
  // The same rules over any list of entries.
  static LiquidMass* waterOf(const ChemList& entries);
  static bool aquaRegiaIn(const ChemList& entries);
  bool holds(const LiquidMass* entry) const;

  // Per-frame steps.
  void calcColor();
  void calcVolume();
  void calcTemp();

  uint32_t getColor() const { return color; }
  double getBelowAlpha() const { return alphaArray[0]; }

  // Effects of other parts, reached through the hooks.
  void createSmoke(double strength, double x = 0, double y = 0);
  void startSpread(double x, double amount);
  void pourStop();
  void StopPourIn();

 private:
  LiquidMass* find(const Chem* chem, bool dissolved) const;
  LiquidMass* append(const Chem* chem, double mass, double temp, bool dissolved);
  void updateVisco(double total);
};

}  // namespace mixora
