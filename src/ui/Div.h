// A display node with a nominal rectangle and paddings, and the panel events
// (scroll start and end) that containers send to their owners.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace mixora {

class Div : public engine::Node {
 public:
  using engine::Node::Node;

  double divHeight = 0, divWidth = 0;
  double topPadding = 0, bottomPadding = 0, leftPadding = 0, rightPadding = 0;
  double contentHeight = 0, contentWidth = 0;

  // Height first, then width, then the left, right, top and bottom paddings.
  void setDiv(double height, double width, double left = 0, double right = 0, double top = 0,
              double bottom = 0);

  // Panel events by type name. The listener gets the Div that sent the event.
  using EventFn = std::function<void(Div& target)>;
  int addEventListener(const std::string& type, EventFn fn);
  void removeEventListener(int id);
  // A bubbling event reaches this Div's listeners, then those of every Div above it.
  void dispatchEvent(const std::string& type, bool bubbles = false);

 private:
  struct Entry {
    int id;
    std::string type;
    EventFn fn;
  };
  std::vector<Entry> events_;
  int nextEvent_ = 1;
};

}  // namespace mixora
