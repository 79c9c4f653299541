#include "liquid/pHer.h"

#include <cmath>

namespace mixora {

// From concentrations (mol/L of the whole liquid) and base-10 logarithms, as the
// constants in the table are real Ka and Kb values. Strong acids and bases give their
// ions outright and cancel each other first; weak ones give √(K·c); then the net acid
// (or base) sits on water's own 10⁻¹⁴, so equal amounts read 7 and the curve is smooth.
double pHer::getPh(const ChemList& entries) {
  double volume = 0;  // mL
  for (auto& e : entries)
    if (e->Life) volume += e->getVolume();
  if (!(volume > 0)) return 7;
  const double litres = volume / 1000;
  double acid = 0, base = 0, weakAcid = 0, weakBase = 0;
  bool any = false;
  for (auto& e : entries) {
    if (!e->Life || !e->soluted) continue;
    const Chem& c = *e->chem;
    if (!(c.Mm > 0)) continue;  // no amount of substance without a molar mass
    const double conc = e->mass / c.Mm / litres;
    if (c.PKOH != 0) weakBase += conc * c.PKOH;
    else if (c.PKH != 0) weakAcid += conc * c.PKH;
    else if (c.PMOH != 0) base += conc * c.PMOH;
    else if (c.PMH != 0) acid += conc * c.PMH;
    else continue;
    any = true;
  }
  if (!any) return 7;
  const double net = acid - base;
  const double h = (net > 0 ? net : 0) + std::sqrt(weakAcid);
  const double oh = (net < 0 ? -net : 0) + std::sqrt(weakBase);
  // [H+] − [OH−] = h − oh with [H+][OH−] = 10⁻¹⁴, solved on the side that is larger
  // so that neither root loses its digits.
  const double d = std::fabs(h - oh) / 2, big = d + std::sqrt(d * d + 1e-14);
  return h >= oh ? -std::log10(big) : 14 + std::log10(big);
}

}  // namespace mixora
