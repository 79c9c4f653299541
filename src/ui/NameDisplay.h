// A tool's name flashed in the middle of the screen as the tool comes into use.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/Text.h"

namespace mixora {

class NameDisplay : public engine::Clip {
 public:
  NameDisplay();
  void init();
  // Fades the text in, and 20 frames (833 ms) later out again.
  void Show(const std::string& text);
  // The name in the app's language, from the English name a tool passes.
  static std::string localized(const std::string& english);
  // Keeps the name at 50 % H, or as little lower as it takes to keep its words a gap
  // clear of each box (stage pixels: the equations, the welcome screen's words); above
  // them when the screen ends first.
  void place(const std::vector<engine::Rect>& clearOf);
  // What the name keeps clear of, asked at each Show.
  std::function<std::vector<engine::Rect>()> clearOf;
  std::shared_ptr<engine::Text> txt;
};

}  // namespace mixora
