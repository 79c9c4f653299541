#include "liquid/pHer.h"

#include <cmath>

namespace mixora {

double pHer::getPh(const ChemList& entries) {
  double ph = 0;
  bool any = false;
  for (auto& e : entries) {
    if (!e->Life || !e->soluted) continue;
    const Chem& c = *e->chem;
    if (!(c.Mm > 0)) continue;  // no amount of substance without a molar mass
    double n = e->mass / c.Mm;
    // The first constant present decides; each entry adds one term.
    if (c.PKOH != 0) {
      ph += 14 + std::log(std::sqrt(n * c.PKOH));
    } else if (c.PKH != 0) {
      ph += -std::log(std::sqrt(n * c.PKH));
    } else if (c.PMOH != 0) {
      ph += 14 + std::log(n * c.PMOH);
    } else if (c.PMH != 0) {
      ph += -std::log(n * c.PMH);
    } else {
      continue;
    }
    any = true;
  }
  return any ? ph : 7;
}

}  // namespace mixora
