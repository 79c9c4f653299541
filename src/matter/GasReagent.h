// The puff shown where a gas reagent is taken from the library: it plays its
// first ten frames and leaves the display on its eleventh.
#pragma once
#include "engine/Clip.h"

namespace mixora {

class Chem;

class GasReagent : public engine::Clip {
 public:
  // Tinted toward the gas's colour when it has one; `size` is the puff's diameter
  // at its largest (0: a quarter of the screen width).
  explicit GasReagent(const Chem* chem = nullptr, double size = 0);
};

}  // namespace mixora
