// The mixed colour and opacity of a list of liquid entries or of gases.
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

  // 0x000000 when nothing contributes.
  static uint32_t CalcColor(const ChemList& entries);
  // 0 when nothing contributes; a running blender clouds a middling opacity to 0.8.
  static double CalcAlpha(const ChemList& entries, bool blenderOpen = false);
  static uint32_t CalcColorGas(const std::vector<GasLook>& gases);
  static double CalcAlphaGas(const std::vector<GasLook>& gases);

  static constexpr uint32_t kLitmusAcid = 0xFF0000, kLitmusBase = 0x0000FF,
                            kLitmusNeutral = 0x9933CC, kAquaRegia = 0xF0E60A;
};

}  // namespace mixora
