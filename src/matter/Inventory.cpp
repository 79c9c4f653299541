/*
 * Sums grams per substance name over the lab's liquid entries, lumps, gas entries and what Reacter
 * still holds. A store the lab lacks adds nothing, and the same name met in several stores adds up
 * under one key.
 */
#include "matter/Inventory.h"

#include "chem/Chem.h"
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/GasMass.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Reacter.h"

namespace mixora {

Ledger::Grams inventory(const Lab& lab) {
  Ledger::Grams g;
  if (lab.MainLiquid)
    for (auto& e : lab.MainLiquid->chemList)
      if (e && e->Life && e->chem) g[e->chem->CName] += e->mass;
  // A lump already fading out has Life false, so its grams drop out of the sum before its picture
  // is gone.
  if (lab.lumps)
    for (auto& [key, lump] : lab.lumps->MassLib)
      if (lump && lump->Life && lump->chem) g[lump->chem->CName] += lump->getMass();
  if (lab.MainGas)
    for (auto& e : lab.MainGas->chemList)
      if (e && e->Life && e->chem && !e->isAir()) g[e->chem->CName] += e->getMass();
  // A product still gathering where its reaction runs is in the vessel too.
  for (auto& [c, grams] : Reacter::heldByName()) g[c] += grams;
  return g;
}

}  // namespace mixora
