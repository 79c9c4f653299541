// Display text for formulas and measured values.
#pragma once
#include <string>

namespace mixora {

class Subscriptor {
 public:
  // Digits become subscript digits, spaces become line breaks.
  static std::string iSub(const std::string& text);
  // n cut (not rounded) to d decimals, shortest form; "≈0" when the cut value is 0.
  static std::string getDeci(double n, int d);
};

}  // namespace mixora
