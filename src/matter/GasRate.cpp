#include "matter/GasRate.h"

#include <algorithm>

#include "chem/Reaction.h"
#include "chem/State.h"
#include "matter/ReactionStep.h"
#include "matter/Reacter.h"

namespace mixora {

namespace {
constexpr double kFramesPerSecond = 45;
}

double GasRate::gasPerExtent(const Reaction& r) {
  double n = 0;
  for (size_t j = 0; j < r.Product.size(); ++j) {
    const Chem* p = r.Product[j];
    if (!p || State::GetState(p) != 3) continue;
    const size_t at = r.Reactant.size() + j;
    n += at < r.Modulus.size() ? r.Modulus[at] : 0;
  }
  return n;
}

double GasRate::of(const Reaction& r, double chance, double sp) {
  if (!(chance > 0) || !(sp > 0)) return 0;
  return std::min(chance, 1.0) * ReactionStep::extentFor(r, sp) * gasPerExtent(r) * kFramesPerSecond;
}

// The engine's own figures for these two meetings: a lump with an entry steps with
// twice its rate as chance, two entries with their rate.
double GasRate::lumpInLiquid(const Reaction& r) {
  const double sp = r.reactionSpeed / 10 * Reacter::shaking() * Reacter::dev() * Reacter::blending();
  return of(r, 2 * sp, sp);
}

double GasRate::inLiquid(const Reaction& r) {
  const double sp = r.reactionSpeed / 2 * Reacter::shaking() * Reacter::dev() * Reacter::blending();
  return of(r, sp, sp);
}

}  // namespace mixora
