// A tool's name flashed in the middle of the screen as the tool comes into use.
#pragma once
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
  std::shared_ptr<engine::Text> txt;
};

}  // namespace mixora
