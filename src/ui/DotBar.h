// The row of page dots under the library: one dot per page, the current one lit.
#pragma once
#include "engine/Node.h"

namespace mixora {

class DotBar : public engine::Node {
 public:
  DotBar() : engine::Node("DotBar") {}
  int lit = 0;
  int count = 0;
  // Redraws count dots centred on the bar's origin, dot `lit` opaque; a change of
  // the lit dot ticks.
  void updatePosition(int count, int lit);
};

}  // namespace mixora
