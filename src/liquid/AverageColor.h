// The mixed colour and opacity of a list of liquid entries or of gases.
//
// A dissolved coloured substance colours the liquid by absorbance, as light through a
// solution does (Beer–Lambert): its strength is its concentration over the one at which
// it shows its table look, times the path the light takes through the liquid (1 seen
// from the side; longer looking down into a vessel laid flat). Light through a weak
// solution keeps most of its white, so it looks pale and see-through; a strong one takes
// the substance's hue at the table's opacity and, far stronger, darkens. Indicators
// (litmus and the others) are dyes like any other, in the colour of their pH.
#pragma once
#include <cstdint>
#include <vector>

#include "liquid/Liquid.h"

namespace mixora {

class AverageColor {
 public:
  // What the mixing needs of one gas: its chemical, mass and temperature.
  struct GasLook {
    const Chem* chem = nullptr;
    double mass = 0;
    double temp = 25;
  };

  // 0x000000 when nothing contributes. `path`: the light's path through the liquid.
  static uint32_t CalcColor(const ChemList& entries, double path = 1);
  // 0 when nothing contributes; a running blender clouds a middling opacity to 0.8.
  static double CalcAlpha(const ChemList& entries, bool blenderOpen = false, double path = 1);
  static uint32_t CalcColorGas(const std::vector<GasLook>& gases);
  static double CalcAlphaGas(const std::vector<GasLook>& gases);

  // A dye as the liquid sees it: its colour at its reference strength, the opacity it
  // shows there, and the concentration (g per g of liquid) of that strength.
  struct Dye {
    uint32_t colour = 0;
    double alpha = 0;
    double refConc = 1;
  };
  // The dissolved entry as a dye at this pH; false for a colourless one.
  static bool dyeOf(const LiquidMass& e, double ph, Dye& out);
  // The concentration at which a dissolved substance of table opacity `alpha` shows its
  // table look: each 0.1 of opacity makes it about four times stronger.
  static double refConcOf(double alpha);

  // Litmus is see-through: pink-red in acid, violet in neutral water, blue in base (the
  // liquid, easing towards it from violet, settles on a violet-blue).
  static constexpr uint32_t kLitmusAcid = 0xE8304A, kLitmusBase = 0x3C50E0, kLitmusNeutral = 0x9933CC,
                            kAquaRegia = 0xF0E60A;
};

}  // namespace mixora
