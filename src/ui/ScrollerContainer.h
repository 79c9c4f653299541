// A horizontal strip of pages one screen wide, dragged with a finger. On release
// it snaps to a page (at most one page per flick), or coasts and springs back
// when it was pulled past an end. Its x is the scroll offset.
#pragma once
#include <memory>
#include <vector>

#include "ui/Div.h"

namespace mixora {
namespace engine {
class Stage;
class Tween;
}  // namespace engine
class DotBar;

class ScrollerContainer : public Div {
 public:
  static constexpr const char* SCROLLSTART = "scrollStart";  // bubbles
  static constexpr const char* SCROLLEND = "scrollEnd";

  static constexpr double kThreshold = 20;     // px of sideways travel that start a drag
  static constexpr double kRubber = 3;         // past a bound the strip moves a third
  static constexpr double kSpeedFactor = 0.8;  // finger px per frame -> release speed
  static constexpr double kSpringSeconds = 0.3;
  static constexpr int kMinSnapFrames = 6, kMaxSnapFrames = 12, kRestSnapFrames = 9;

  ScrollerContainer() : Div("ScrollerContainer") {}
  ~ScrollerContainer() override;

  double realWidth = 0, sectionWidth = 0, rightBound = 0, leftBound = 0;
  int page = 0, pageTotal = 0;
  bool moving = false, dragging = false;
  double speed = 0, acceleration = 0;

  // After setDiv: bounds, page width, and the press handler on the hit target (or the strip).
  void init(const engine::NodePtr& hitTarget = nullptr);
  void setPage(int total, int current = 0);
  void SetDotBar(const std::shared_ptr<DotBar>& bar) { dotBar_ = bar; }
  // Called at every step of a drag, a coast or a snap; keeps `page` by default.
  virtual void updateContent();

  // Frames of the snap animation that a release at this speed over this distance takes.
  static int snapFrames(double distance, double releaseSpeed);
  bool coasting() const { return mode_ == Mode::Coasting; }
  bool snapping() const { return mode_ == Mode::Snapping || mode_ == Mode::Springing; }
  // Stops listening and every motion (the owner rebuilds or goes away).
  void detach();

 private:
  enum class Mode { Idle, Watching, Dragging, Coasting, Snapping, Springing };
  void press();
  void frame();
  void release();
  void startCoast();
  void coastStep();
  void snapTo(double target, int frames);
  void springTo(double bound);
  void settle();
  void stepped();
  void sample();
  // A move or the release with its own time: the drag starts and the flick speed is
  // measured from the finger's events, whatever the frame rate.
  void fingerAt(double x, double time);
  void beginDrag(double px);
  void dragTo(double px);
  void setHook(bool on);
  void unlistenPress();
  double pointerX() const;

  Mode mode_ = Mode::Idle;
  engine::Stage* stage_ = nullptr;
  int hook_ = 0, upListener_ = 0, downListener_ = 0, moveListener_ = 0;
  std::weak_ptr<engine::Node> hitTarget_;
  bool selfTarget_ = false;
  double pressX_ = 0, pressOffset_ = 0;
  std::vector<double> samples_;
  struct Touch {
    double x, time;
  };
  std::vector<Touch> touches_;  // the finger's timed positions of the last 100 ms
  std::weak_ptr<DotBar> dotBar_;
  std::shared_ptr<engine::Tween> spring_;
  double snapFrom_ = 0, snapTo_ = 0;
  int snapFrame_ = 0, snapTotal_ = 0;
};

}  // namespace mixora
