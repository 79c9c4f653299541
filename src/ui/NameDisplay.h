// A tool's name flashed in the middle of the screen as the tool comes into use.
#pragma once
#include <functional>
#include <memory>
#include <string>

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
  // Keeps the name at 50 % H, or lower when that would put it over whatever ends at
  // stage y `clearOf` (the info box); 0 for nothing to keep clear of.
  void place(double clearOf);
  // What the name keeps clear of, asked at each Show.
  std::function<double()> clearOf;
  std::shared_ptr<engine::Text> txt;
};

}  // namespace mixora
