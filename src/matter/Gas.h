// The gas layer: the gases above the liquid (air first, then in order of arrival)
// and the coloured veil over the whole screen that shows them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Node.h"
#include "matter/GasMass.h"

namespace mixora {

struct Lab;

class Chem;

class Gas : public engine::Node {
 public:
  // The lab whose ledger counts what escapes; none for a bare layer.
  Lab* lab = nullptr;
  using GasList = std::vector<std::shared_ptr<GasMass>>;

  Gas();

  // Gases in order; a gas that runs out leaves it at once, so loops that may
  // change amounts walk a copy.
  GasList chemList;
  uint32_t color = 0;      // the gases' mixed colour
  double colorAlpha = 0;   // target opacity of the veil
  double talpha = 0;       // the veil's current opacity
  engine::NodePtr sprite;  // a screen-sized rectangle

  // Once the chemical table is in: the air, a black veil at opacity 0.
  void init();
  // Each frame: escape when the open vessel is turned over, then the colour.
  void update();
  // Amounts of 0.01 or less add nothing; a new gas enters with 10 whatever the amount.
  void addGas(const Chem* chem, double amount);
  // A portion from outside the vessel (the library, the driver), counted as arrived.
  void addArriving(const Chem* chem, double amount);
  void addThermal(double amount);
  void removeChem(const GasMass* gas);
  // The gas of that formula key in the list, or null.
  std::shared_ptr<GasMass> find(const std::string& cname) const;

  // The lid's lock (set by the lid and the separator) holds the gases in. The tools
  // install this; without them the vessel is open.
  static std::function<bool()> lidLock;
  static bool isLidLocked() { return lidLock && lidLock(); }

 private:
  void escape();
  void recolor();
  uint32_t spriteColor_ = 0;
};

}  // namespace mixora
