// The match stroke: a press that moves far enough within 200 ms, away from the liquid,
// lights the flame; letting go puts it out. What it starts and ends is set by the tools.
#pragma once
#include <functional>

namespace mixora {

namespace engine {
class Stage;
}

class HeatGesture {
 public:
  std::function<bool()> canStart;  // false while something else holds the finger
  std::function<void()> start;
  std::function<void()> end;
  std::function<bool(double, double)> overLiquid;

  // Listens to the stage's pointer for the stroke.
  void watch(engine::Stage& stage);
  bool watching() const { return watching_; }
  bool lit() const { return lit_; }

 private:
  bool watching_ = false, lit_ = false;
  double pressX_ = 0, pressY_ = 0;
};

}  // namespace mixora
