// How fast a running reaction gives off gas, for its fizz and its froth. The engine
// checks a reaction once a frame and steps it with a chance; a step moves the extent
// its rate always moved. From the same figures (the reaction's speed, the shaking,
// the blender and the device factor of this moment) the mean rate follows.
#pragma once

namespace mixora {

class Reaction;

class GasRate {
 public:
  // mol of gaseous products per second of a reaction stepping with `chance` a frame
  // by the extent of rate `sp`.
  static double of(const Reaction& r, double chance, double sp);
  // A lump reacting with the liquid, and two entries of the liquid, at this moment.
  static double lumpInLiquid(const Reaction& r);
  static double inLiquid(const Reaction& r);
  // Mol of gaseous products (at room temperature) per mol of reaction.
  static double gasPerExtent(const Reaction& r);
};

}  // namespace mixora
