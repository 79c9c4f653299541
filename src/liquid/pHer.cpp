#include "liquid/pHer.h"

#include <cmath>

namespace mixora {

// Each dissolved entry counts as the kind its first non-zero constant names (weak base,
// weak acid, strong base, strong acid). One kind alone gives the classic terms:
// −ln(n·H), 14 + ln(n·OH), −ln(√(n·Ka)), 14 + ln(√(n·Kb)). In a mixture the strong acid
// and base neutralise each other first and what is left decides, so adding acid always
// lowers the pH and equal amounts are neutral.
double pHer::getPh(const ChemList& entries) {
  double acid = 0, base = 0, weakAcid = 0, weakBase = 0;
  bool any = false;
  for (auto& e : entries) {
    if (!e->Life || !e->soluted) continue;
    const Chem& c = *e->chem;
    if (!(c.Mm > 0)) continue;  // no amount of substance without a molar mass
    double n = e->mass / c.Mm;
    if (c.PKOH != 0) weakBase += n * c.PKOH;
    else if (c.PKH != 0) weakAcid += n * c.PKH;
    else if (c.PMOH != 0) base += n * c.PMOH;
    else if (c.PMH != 0) acid += n * c.PMH;
    else continue;
    any = true;
  }
  if (!any) return 7;
  // What is left after neutralising, relative to the larger side: below this it is gone.
  const double eps = 1e-9 * std::fmax(acid, base);
  double net = acid - base;
  if (net > eps) return -std::log(net);
  if (net < -eps) return 14 + std::log(-net);
  if (weakAcid > 0 && weakBase > 0) return 7 + 0.5 * std::log(weakBase / weakAcid);
  if (weakAcid > 0) return -std::log(std::sqrt(weakAcid));
  if (weakBase > 0) return 14 + std::log(std::sqrt(weakBase));
  return 7;
}

}  // namespace mixora
