// One row of the element table (CSV/elements.csv), keyed by element symbol: the colour
// the element's compounds give a flame.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mixora {

class ElementData {
 public:
  enum Column { kSymbol = 1, kFlameColor, kFlameLine, kColumns = kFlameLine };

  static ElementData fromRow(const std::vector<std::string>& fields);

  std::string Symbol;
  bool hasFlameColor = false;  // false for "none": no visible colour of its own
  uint32_t FlameColor = 0;     // 0xRRGGBB when it has one
  double FlameLine = 0;        // nm of the line or band that gives it; NaN when not given
};

}  // namespace mixora
