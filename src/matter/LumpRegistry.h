// Every lump of the lab, keyed "M" and the increased MassId ("M2", "M3", ...; some
// lookups take the first match, so the order is kept). A removed lump's entry goes.
#pragma once
#include <map>
#include <memory>
#include <string>

namespace mixora {

namespace engine {
class Node;
struct Rect;
}
class Chem;
class Mass;
class Reagent;
struct Lab;

class LumpRegistry {
 public:
  explicit LumpRegistry(Lab& lab) : lab_(lab) {}

  // A produced lump's body (a box 0.7 of its picture's side) weighs this share of the
  // amount asked for.
  static constexpr double kBodyShare = 0.49;
  // Grams a lump must weigh to stay (it vanishes at or below): MIN_MASS × the device factor.
  static double leastLump();

  std::map<std::string, std::shared_ptr<Mass>> MassLib;
  int MassId = 1;
  std::string nextMassKey();
  void removeMass(const Mass* m);
  // Every lump begins to go.
  void removeAllMass();
  // Lumps in the registry that have not begun to go; at most Macro::MAX_LUMPS.
  int livingLumps() const;

  // A lump of `amount` g at (x, y); shown and returned only above MIN_MASS × getDev() and
  // while fewer than MAX_LUMPS live.
  // temp 0 keeps the lump's own 25 °C; prep fades it in as a fresh precipitate.
  std::shared_ptr<Mass> produceMass(const Chem* chem, double x, double y, double amount, double temp = 0,
                                    bool prep = false);
  // A lump from a library tile, being dragged; over the library when isUp.
  std::shared_ptr<Mass> createMass(Reagent& tile, bool isUp, bool laying = false);
  // n pieces sharing p / n of the lump's size each; the lump fades away. Returns the last.
  std::shared_ptr<Mass> breakMass(Mass& lump, int n, double p);
  // A lump arriving from the paired device, just above the top edge at the middle.
  void transferMass(const std::string& key, double size, double temp);
  // Heats the one living lump under the flame's box (stage pixels): of those whose
  // picture overlaps it, the one nearest its middle.
  std::shared_ptr<Mass> heatMass(double t, const engine::Rect& flame);

  // The lumps let go of their bodies (before the world goes) and the keys start again.
  void clear();

 private:
  std::shared_ptr<Mass> make();
  Lab& lab_;
};

}  // namespace mixora
