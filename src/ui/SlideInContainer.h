// A panel parked just outside one screen edge. Dragging from that edge pulls it
// in; on release it snaps shown or parked with a short bounce.
#pragma once
#include <functional>
#include <memory>

#include "ui/Div.h"

namespace mixora {
namespace engine {
class Stage;
class Tween;
}  // namespace engine

class SlideInContainer : public Div {
 public:
  enum Placement { LEFT, RIGHT, UP, DOWN };
  static constexpr double kDamping = 0.04;  // share of the travel past the shown position
  static constexpr double kSnapSeconds = 0.15;

  SlideInContainer() : Div("SlideInContainer") {}
  ~SlideInContainer() override;

  Placement placement = RIGHT;
  bool dragging = false;
  bool on = false;  // UP and DOWN: shown by the last release
  engine::NodePtr grabArea;
  // Things that lie under a grab area and keep their own taps (lumps on the floor): a
  // press on such a point goes past the grab area. Stage coordinates.
  static std::function<bool(double x, double y)> yieldsTo;

  // After setDiv: draws the grab area and parks the panel.
  void init(Placement p);
  // A second place where a press starts a drag.
  void SetHitter(const engine::NodePtr& target);
  void ResetHitter();
  // Every frame from the first press on.
  virtual void updateContent() {}

  double shownPosition() const;
  double parkedPosition() const;
  // Stops listening and every motion.
  void detach();

 private:
  void press();
  void drag();
  void release();
  void animateTo(double* value, double to);
  engine::Stage* stage_ = nullptr;
  int dragHook_ = 0, contentHook_ = 0, upListener_ = 0, grabListener_ = 0, hitterListener_ = 0;
  std::weak_ptr<engine::Node> hitter_;
  double pressX_ = 0, pressY_ = 0, startX_ = 0, startY_ = 0;
  std::shared_ptr<engine::Tween> snap_;
};

}  // namespace mixora
