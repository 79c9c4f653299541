// Where every gram came from and went: what arrived from outside (the library, the
// driver, the partner), what left the vessel (poured out, filtered, escaped, flung, sent),
// and what was taken from the air or given to it. With what is in the vessel, every
// element's grams then balance: present + left = arrived + air.
#pragma once
#include <map>
#include <string>

namespace mixora {

class Chem;

class Ledger {
 public:
  using Grams = std::map<std::string, double>;  // by CName

  void arrive(const Chem* c, double grams) { add(arrived, c, grams); }
  void leave(const Chem* c, double grams) { add(left, c, grams); }
  // Positive: taken from the air into the vessel; negative: given to it.
  void fromAir(const Chem* c, double grams) { add(air, c, grams); }
  // What a place gained between two looks at it came from outside.
  void arriveChange(const Grams& before, const Grams& after);

  Grams arrived, left, air;

  // present + left − arrived − air, by element (a chemical without a formula counts as an
  // element of its own), for `present` the grams of each chemical in the vessel: zero for
  // each element when nothing is made or lost.
  Grams balance(const Grams& present) const;
  // The same terms' element grams that flowed in (arrived + air taken), the scale of a drift.
  Grams scale() const;

  // Element grams of `grams` of a chemical (by its formula's mass fractions).
  static void elements(const std::string& cname, double grams, Grams& into);

 private:
  static void add(Grams& g, const Chem* c, double grams);
};

}  // namespace mixora
