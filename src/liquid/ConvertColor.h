// Packing and unpacking of 0xRRGGBB colours.
#pragma once
#include <cstdint>

namespace mixora {

struct RGB {
  int r = 0, g = 0, b = 0;
};

class ConvertColor {
 public:
  // Each channel loses its fraction (towards zero) before packing.
  static uint32_t RGBToHex(double r, double g, double b);
  static RGB HexToRGB(uint32_t value);
};

}  // namespace mixora
