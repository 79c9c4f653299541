// Element classes and the room-temperature state of a chemical.
#pragma once
#include "chem/Chem.h"

namespace mixora {

class State {
 public:
  // 1 solid, 2 liquid, 3 gas at room temperature; same as chem.getState(Macro::TEMP).
  static int GetState(const Chem& chem);
  static int GetState(const Chem* chem) { return chem ? GetState(*chem) : 0; }
  // The metals and non-metals that get their own look as lumps, by formula key.
  static bool IsMetal(const Chem& chem);
  static bool IsNonMetal(const Chem& chem);
  static bool IsMetal(const Chem* chem) { return chem && IsMetal(*chem); }
  static bool IsNonMetal(const Chem* chem) { return chem && IsNonMetal(*chem); }
};

}  // namespace mixora
