// The table checker reads formulas with the lab's own reader.
#pragma once
#include "chem/Formula.h"

namespace mixora::tablecheck {
using mixora::atomicWeight;
using mixora::Formula;
using mixora::molarMass;
using mixora::parseFormula;
}  // namespace mixora::tablecheck
