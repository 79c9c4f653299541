/*
 * Splits 0xRRGGBB colours into channels and packs them back without clamping, so each channel must
 * arrive within 0 to 255.
 */
#include "liquid/ConvertColor.h"

#include <cmath>

namespace mixora {

uint32_t ConvertColor::RGBToHex(double r, double g, double b) {
  // NaN and infinity become 0, because casting them to an integer is undefined.
  auto whole = [](double v) -> int64_t { return std::isfinite(v) ? static_cast<int64_t>(v) : 0; };
  return static_cast<uint32_t>(whole(r) * 65536 + whole(g) * 256 + whole(b));
}

RGB ConvertColor::HexToRGB(uint32_t value) {
  return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
          static_cast<int>(value & 0xFF)};
}

}  // namespace mixora
