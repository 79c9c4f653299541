// Dissolving in the water of the liquid up to each chemical's solubility (grams per
// 100 g of water), with its heat of solution, and what exceeds it coming out again.
#pragma once

namespace mixora {

class Chem;
class Liquid;
class Mass;
class LiquidMass;

class Soluter {
 public:
  // Once per frame: every living soluble entry of the liquid, in list order.
  static void update(Liquid& l);
  // One chemical's undissolved and dissolved entries brought to the saturation mass.
  static void solute(Liquid& l, const Chem* c);
  // A soluble lump under the surface plays the part of the undissolved entry.
  static void SoluteSolid(Liquid& l, Mass& lump);
  // Gold and platinum go only into aqua regia.
  static void SoluteAquaRegia(Liquid& l, Mass& lump);

  // Saturation mass of c in w grams of water at tempC (the table's curve where it has
  // one, else its one figure).
  static double saturation(const Chem& c, double w, double tempC = 25);

 private:
  // Sets the dissolved entry to m, or adds one of m with the heat heatFactor × Solk.
  static void holdDissolved(Liquid& l, const Chem* c, double m);
  static bool canComeOut(const Liquid& l, const Chem* c, double excess);
  static double lumpLeast();
  // The excess of a solution that has nothing undissolved, in its room-temperature phase.
  static void precipitate(Liquid& l, const Chem* c, double excess);
  static void settle(Liquid& l, LiquidMass& grains);
  static constexpr double kLeastGrains = 1e-6;  // g: less stays dissolved
  static constexpr double kSettleChance = 0.02;  // a tick, once enough has gathered
};

}  // namespace mixora
