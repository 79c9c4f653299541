// Whether a reaction's conditions hold for what meets: the temperature window and
// the form each reactant must be in.
#pragma once

namespace mixora {

class Reaction;
class Mass;
class LiquidMass;
class GasMass;

class ConPasser {
 public:
  // Both-sided window: the warmer one at least temp1 and the colder one at most temp2.
  static bool TestMassMass(const Reaction& r, const Mass& a, const Mass& b);
  static bool TestMass(const Reaction& r, const Mass& a);
  static bool TestMassLiquid(const Reaction& r, const Mass& a, const LiquidMass& c);
  static bool TestMassGas(const Reaction& r, const Mass& a, const GasMass& g);
  // a and b in key order.
  static bool TestLiquidLiquid(const Reaction& r, const LiquidMass& a, const LiquidMass& b);

  // The entry's form code: 4 dissolved, otherwise 2.
  static int formOf(const LiquidMass& c);
  // The listed code at place i (0 when missing) matches code when they differ by less than 1.
  static bool formIs(const Reaction& r, unsigned i, int code);
  static bool bothSided(const Reaction& r, double t1, double t2);
  static bool within(const Reaction& r, double t);
};

}  // namespace mixora
