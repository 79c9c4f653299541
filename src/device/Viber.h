// Haptic feedback of three kinds: 1 a light tap, 2 an impact, 3 a long press.
#pragma once

namespace mixora {

class Viber {
 public:
  static void init();
  static void Vib(int kind);
};

}  // namespace mixora
