// A portion of liquid taken from the library: a copy of the tile's picture that
// lands in the vessel's liquid at once, or falls with the tilt until it meets it.
// Mercury sinks, grows and fades slowly instead of vanishing.
#pragma once
#include <memory>

#include "matter/Unit.h"

namespace mixora {

class Chem;
struct Lab;
class Liquid;
class Material;
class Reagent;

class LiquidReagent : public Unit {
 public:
  // The lab whose upper effect layer a dipped litmus strip rests on.
  Lab* lab = nullptr;
  // A litmus strip dipped into the liquid stays this many seconds, fading.
  static constexpr double kLitmusRest = 3;

  explicit LiquidReagent(const Chem* c);
  ~LiquidReagent() override;

  const Chem* chem = nullptr;
  double amount = 0;  // portion size; adds 0.8 × amount mL
  std::shared_ptr<Material> que0;
  std::weak_ptr<Liquid> vessel;  // the liquid it lands in

  void copyForm(const Reagent& tile);
  void beginDrag();
  void endDrag();
  // Detaches the portion and stops every step of it.
  void Remove();

  double volume() const { return 0.8 * amount; }
  bool falling() const { return fallHook_ != 0; }

 private:
  void fallStep();
  void sink();
  void setHook(int& hook, bool on, std::function<void()> fn = {});
  int followHook_ = 0, fallHook_ = 0;
  engine::Stage* stage_ = nullptr;
};

}  // namespace mixora
