/*
 * Decides whether a reaction may run between the things that met, by comparing their forms and
 * temperatures with the conditions listed in the reaction. Each Test method joins the small form
 * and temperature checks below and changes nothing. Lone lumps, and lumps meeting gas, are judged
 * by the lump's temperature alone.
 */
#include "matter/ConPasser.h"

#include <algorithm>
#include <cmath>

#include "chem/Reaction.h"
#include "liquid/LiquidMass.h"
#include "matter/GasMass.h"
#include "matter/Mass.h"

namespace mixora {

int ConPasser::formOf(const LiquidMass& c) { return c.isSolute() ? kFormDissolved : kFormLiquid; }

bool ConPasser::formIs(const Reaction& r, unsigned i, int code) {
  const double listed = i < r.con.State.size() ? r.con.State[i] : 0;
  return std::fabs(listed - code) < 1;
}

// The two temperatures need only straddle or touch the window: for 50 to 100, a pair at 20 and 60
// passes, a pair at 20 and 40 fails.
bool ConPasser::bothSided(const Reaction& r, double t1, double t2) {
  return std::max(t1, t2) >= r.con.temp1 && std::min(t1, t2) <= r.con.temp2;
}

bool ConPasser::within(const Reaction& r, double t) { return t >= r.con.temp1 && t <= r.con.temp2; }

bool ConPasser::TestMassMass(const Reaction& r, const Mass& a, const Mass& b) {
  return bothSided(r, a.getTemp(), b.getTemp());
}

bool ConPasser::TestMass(const Reaction& r, const Mass& a) {
  return a.Life && formIs(r, 0, kFormLump) && within(r, a.getTemp());
}

bool ConPasser::TestMassLiquid(const Reaction& r, const Mass& a, const LiquidMass& c) {
  return a.Life && c.Life && formIs(r, 0, kFormLump) && formIs(r, 1, formOf(c)) &&
         bothSided(r, a.getTemp(), c.getTemp());
}

bool ConPasser::TestMassGas(const Reaction& r, const Mass& a, const GasMass&) {
  return a.Life && formIs(r, 0, kFormLump) && formIs(r, 1, kFormGas) && within(r, a.getTemp());
}

bool ConPasser::TestLiquidLiquid(const Reaction& r, const LiquidMass& a, const LiquidMass& b) {
  return formIs(r, 0, formOf(a)) && formIs(r, 1, formOf(b)) && bothSided(r, a.getTemp(), b.getTemp());
}

}  // namespace mixora
