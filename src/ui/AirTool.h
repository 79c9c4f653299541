// The tool locator: an arrow at the screen edge from which a tool is pulled in.
// It remembers the last tool it pointed at; a tool in use hides it on a match.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Clip.h"

namespace mixora {

class AirTool {
 public:
  static std::string showingArrow;
  // The arrow clip (a child "arrow" is turned) and what closes the help screen and the settings page.
  static std::shared_ptr<engine::Clip> arrow;
  static std::function<void()> closePages;

  // Places, turns and shows the arrow for a tool id; an unknown id leaves it as it was.
  static void showArrow(const std::string& toolId);
  static void hideArrow();
  // Called by a tool in use: hides the arrow when it points at that tool.
  static void hideArrowFor(const std::string& toolId);
  static bool visible() { return arrow && arrow->visible; }
  static void reset();
};

}  // namespace mixora
