// Reads the display tree as the screen shows it and names what is out of place:
// a text or a panel over one of the icons at the top, a text or a panel cut by the
// screen's edge, a text over another text, a help page's hand over its words, and a
// page's background that leaves part of the screen uncovered.
#pragma once
#include <string>
#include <vector>

#include "engine/Stage.h"

namespace mixora::gallery {

struct Box {
  enum Kind { Text, Panel, Icon, Cover, Hand } kind;
  std::string what;  // for messages: the node's path and, for a text, its words
  engine::Rect r;    // stage pixels
  size_t order;      // draw order: later is drawn over earlier
  double alpha;      // as seen, after the ancestors' opacity
};

// Everything on the screen that the rules speak of, in draw order.
std::vector<Box> collectBoxes(const engine::Stage& stage);
// The broken rules, one message each; empty when the screen is in order.
std::vector<std::string> checkLayout(const engine::Stage& stage);

}  // namespace mixora::gallery
