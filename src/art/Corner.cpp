// The black pieces that round off the vessel's bottom corners.
#include <cmath>

#include "art/Art.h"
#include "art/Draw.h"

namespace mixora::art {

engine::NodePtr makeRoundCorner(double size, bool right) {
  auto n = engine::make(right ? "RoundCornerRight" : "RoundCornerLeft");
  n->mouseEnabled = false;
  n->mouseChildren = false;
  Graphics& g = n->graphics;
  double s = right ? -1 : 1;
  brush(g, 0x000000, 1);
  // From the screen corner up the wall, round the quarter circle to the floor, back.
  g.moveTo(0, 0);
  g.lineTo(0, -size);
  if (right) g.arc(-size, -size, size, 0, M_PI / 2);
  else g.arc(size, -size, size, M_PI, M_PI / 2);
  g.lineTo(s * size, 0);
  g.closePath();
  return n;
}

}  // namespace mixora::art
