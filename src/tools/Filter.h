// The filter: a two-page strip along the top edge, flicked in from the left. In place
// (offset exactly 0) it holds the lumps back with the top wall while the liquid
// trickles out `filterSpeed` mL per pour step; the lid and the separator are hidden.
#pragma once
#include <memory>

#include "sound/SlideSwipe.h"
#include "ui/ScrollerContainer.h"

namespace mixora {

struct Lab;

namespace engine {
class Tween;
}

class Filter : public ScrollerContainer {
 public:
  // The lab the tool works on; none for a bare tool.
  Lab* lab = nullptr;
  Filter() { name = "MainFilter"; }
  ~Filter() override;

  double filterSpeed = 0.2;
  bool isLock = false;
  engine::NodePtr lid, grab;
  double swipeStep = 0;
  SlideSwipe swipe;  // one swish per slide
  // Hidden while the filter is in place.
  std::weak_ptr<engine::Node> cap, separator;

  // The grab area and the picture; call before setPage (which parks it at -W).
  void draw();
  // Toggles with a 1 s ease-out to the other end.
  void Open();
  void updateContent() override;
  void teardown();

 private:
  std::shared_ptr<engine::Tween> open_;
};

}  // namespace mixora
