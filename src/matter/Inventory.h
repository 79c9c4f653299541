// What the vessel holds now, chemical by chemical, for the ledger's balance.
#pragma once
#include "chem/Ledger.h"

namespace mixora {

struct Lab;

// Grams of each chemical in the vessel: the liquid's entries, the lumps, the gases other
// than the air itself, and the products still gathering where their reaction runs.
Ledger::Grams inventory(const Lab& lab);

}  // namespace mixora
