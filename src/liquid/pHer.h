// Acidity of the liquid from its dissolved acids and bases.
#pragma once
#include "liquid/Liquid.h"

namespace mixora {

class pHer {
 public:
  // 7 when no dissolved entry is an acid or a base; computed afresh on each call.
  static double getPh(const ChemList& entries);
  static double getPh(const Liquid& liquid) { return getPh(liquid.chemList); }
};

}  // namespace mixora
