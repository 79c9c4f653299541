// A letter heading among the solids: one letter in a cell of its own.
#pragma once
#include <memory>
#include <string>

#include "engine/Clip.h"
#include "engine/Text.h"

namespace mixora {
namespace engine {
class Tween;
}

class Letterph : public engine::Clip {
 public:
  explicit Letterph(const std::string& letter);
  std::shared_ptr<engine::Text> txtLetter;
  void open();
  void close();

 private:
  void fadeTo(double to, double seconds);
  std::shared_ptr<engine::Tween> fade_;
};

}  // namespace mixora
