// The pressed look of a control: the part under the finger dims to half opacity
// until the finger leaves it, lifts or completes a click.
#pragma once
#include <memory>

namespace mixora {
namespace engine {
class Node;
}

class ButtonMaker {
 public:
  static void MakeButton(const std::shared_ptr<engine::Node>& element);
};

}  // namespace mixora
