// Which reactions can take place in the lab, and whether each product can show.
//
// A substance is at hand when the library offers it (or the lab holds it: water, air)
// or a reaction that can take place makes it; a reaction can take place when each
// reactant is at hand and can be in its listed form in the window. A product shows
// when, from a supply of the reactants, the reaction makes at least the least amount
// that appears: a new lump at the smallest device factor, a liquid or dissolved entry,
// a gas. The engine gathers a product step by step until it does, so a product that
// shows from the supply shows at rest too, however small one step is.
#pragma once
#include <string>
#include <vector>

namespace mixora {
class Chem;
}

namespace mixora::tablecheck {

struct ReactionFacts {
  int line = 0;
  std::string key;
  std::vector<const Chem*> reactants, products;
  std::vector<double> modulus;
  std::vector<int> forms;
  double t1 = 0, t2 = 0, speed = 0;
};

struct Finding {
  int line = 0;
  std::string message;
};

// Grams of each reactant a student supplies at least, for the amount test.
constexpr double kSupplyGrams = 5;
// The smallest device factor and the least amounts that appear.
constexpr double kSmallestDev = 0.4;
double leastAmount(const Chem& product);

// A lump heated past its melting point melts only a little at a time, so it stays a
// lump for a while: this many degrees above it still count as reachable.
constexpr double kMeltLag = 150;
bool canBe(const Chem& c, int form, double t1, double t2);

std::vector<Finding> reachability(const std::vector<const Chem*>& chemicals, const std::vector<ReactionFacts>& reactions,
                                  const std::vector<std::string>& alwaysThere);

}  // namespace mixora::tablecheck
