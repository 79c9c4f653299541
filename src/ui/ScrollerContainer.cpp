/*
 * Moves a strip of pages by its `x` through a small state machine. A press on the hit target
 * enters Watching and puts move and up listeners on the stage; enough sideways travel turns that
 * into Dragging, and the release picks Snapping, Coasting or no motion at all. Coasting ends in a
 * snap, a spring back to a bound, or at rest on a page. Snapping and Coasting advance in one
 * shared frame hook, Springing runs on a tween, and both animated endings pass through `settle`.
 * `init` has to run before `setPage` or a press, because it sets the page width and the bounds.
 */
#include "ui/ScrollerContainer.h"

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "platform/Platform.h"
#include "engine/Stage.h"
#include "engine/Tween.h"
#include "ui/DotBar.h"

namespace mixora {

using engine::PointerType;

namespace {
// Halves go towards positive infinity, so -1.5 gives -1 where std::round would give -2.
double roundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

ScrollerContainer::~ScrollerContainer() { detach(); }

// The stage's listeners and frame hook capture `this`, so they must be gone before the strip is;
// the destructor relies on this. Ids are zeroed, which makes a second call harmless.
void ScrollerContainer::detach() {
  setHook(false);
  if (stage_ && upListener_) stage_->off(upListener_);
  if (stage_ && moveListener_) stage_->off(moveListener_);
  upListener_ = moveListener_ = 0;
  unlistenPress();
  if (spring_) spring_->stop();
  spring_.reset();
  mode_ = Mode::Idle;
  dragging = false;
}

// `selfTarget_` is needed because an empty `hitTarget_` may also mean that a separate target has
// died, and then the id must not be removed from the strip.
void ScrollerContainer::unlistenPress() {
  if (!downListener_) return;
  if (selfTarget_) off(downListener_);
  else if (auto t = hitTarget_.lock()) t->off(downListener_);
  downListener_ = 0;
}

void ScrollerContainer::init(const engine::NodePtr& hitTarget) {
  realWidth = divWidth;
  sectionWidth = Window::getWidth();
  rightBound = leftPadding;
  // With a 400 px window, 1200 px of content and no padding, `x` runs from 0 down to -800. Content
  // narrower than the window makes both bounds equal.
  leftBound = std::min(Window::getWidth() - realWidth - rightPadding + leftPadding, rightBound);
  unlistenPress();
  hitTarget_ = hitTarget;
  selfTarget_ = !hitTarget;
  Node& target = hitTarget ? *hitTarget : *this;
  downListener_ = target.on(PointerType::Down, [this](engine::PointerEvent& e) {
    press();
    // Recorded after `press`, which clears `touches_`. A negative time marks an event without a
    // usable time.
    if (e.time >= 0 && mode_ == Mode::Watching) touches_.push_back({pointerX(), e.time});
  });
}

void ScrollerContainer::setPage(int total, int current) {
  pageTotal = total;
  page = current;
  x = -current * sectionWidth;
}

void ScrollerContainer::updateContent() { page = static_cast<int>(roundHalfUp(-x / sectionWidth)); }

// Slowing evenly to rest over a distance d from speed v takes 2d/v frames: 200 px at 50 gives 8,
// plus one is 9. Zero speed is answered first to avoid the division.
int ScrollerContainer::snapFrames(double distance, double releaseSpeed) {
  if (releaseSpeed == 0) return kRestSnapFrames;
  int n = static_cast<int>(std::fabs(roundHalfUp(distance / releaseSpeed * 2))) + 1;
  return std::clamp(n, kMinSnapFrames, kMaxSnapFrames);
}

double ScrollerContainer::pointerX() const { return stage_ ? stage_->pointerX() : 0; }

void ScrollerContainer::setHook(bool on) {
  if (on && !hook_ && stage_) hook_ = stage_->addFrameHook([this] { frame(); });
  if (!on && hook_) {
    if (stage_) engine::Stage::removeHook(stage_, hook_);
    hook_ = 0;
  }
}

void ScrollerContainer::press() {
  engine::Stage* st = stage();
  if (!st) return;
  if (st != stage_ && stage_ && upListener_) stage_->off(upListener_), upListener_ = 0;
  if (st != stage_ && stage_ && moveListener_) stage_->off(moveListener_), moveListener_ = 0;
  // Must precede the change of `stage_`, since the hook id belongs to the old stage.
  if (st != stage_) setHook(false);
  stage_ = st;
  // Catch the strip where it is; `moving` stays, so a moving strip drags at once.
  if (spring_) spring_->stop();
  spring_.reset();
  speed = acceleration = 0;
  if (upListener_) stage_->off(upListener_);
  // The release position is fed in first, so a quick flick that brought no move event can still
  // start a drag and have a speed.
  upListener_ = stage_->on(PointerType::Up, [this](engine::PointerEvent& e) {
    if (e.time >= 0) fingerAt(e.stageX, e.time);
    release();
  });
  if (moveListener_) stage_->off(moveListener_);
  // In the capture phase: a node under the finger may stop the move's bubbling.
  moveListener_ = stage_->on(PointerType::Move, [this](engine::PointerEvent& e) {
    if (e.time >= 0) fingerAt(e.stageX, e.time);
  }, true);
  pressX_ = pointerX();
  pressOffset_ = x;
  samples_.clear();
  touches_.clear();
  mode_ = Mode::Watching;
  setHook(true);
}

void ScrollerContainer::sample() {
  samples_.push_back(pointerX());
  if (samples_.size() > 2) samples_.erase(samples_.begin());
}

void ScrollerContainer::stepped() {
  if (auto bar = dotBar_.lock())
    bar->updatePosition(pageTotal, static_cast<int>(roundHalfUp(-x / sectionWidth)));
  updateContent();
}

// `px` is the finger position that matches `pressOffset_`. For a press at 100 and a first move to
// 135, `fingerAt` passes 120 and the strip moves 15 px at once.
void ScrollerContainer::beginDrag(double px) {
  pressX_ = px;  // no jump by the threshold's 20 px
  dragging = true;
  mode_ = Mode::Dragging;
  dispatchEvent(SCROLLSTART, true);
}

void ScrollerContainer::fingerAt(double px, double time) {
  if (mode_ != Mode::Watching && mode_ != Mode::Dragging) return;
  // The oldest touch goes only while the second is at least 100 ms old. Times 0, 50, 120, 160 keep
  // 50, 120 and 160, so the first one kept may be slightly older than the window.
  touches_.push_back({px, time});
  while (touches_.size() > 2 && touches_.back().time - touches_[1].time >= 100) touches_.erase(touches_.begin());
  // The drag starts where the finger crossed the threshold, however far the one
  // (coalesced) move of a slow frame went, and the strip follows at once.
  if (mode_ == Mode::Watching && std::fabs(px - pressX_) > kThreshold)
    beginDrag(moving ? pressX_ : pressX_ + (px > pressX_ ? kThreshold : -kThreshold));
  if (mode_ == Mode::Dragging) dragTo(px);
}

// Computed from the press, not added up per move, so rounding cannot build up. With a right bound
// of 0, a wanted 90 shows as 30.
void ScrollerContainer::dragTo(double px) {
  double wanted = pressOffset_ + (px - pressX_);
  if (wanted > rightBound) x = rightBound + (wanted - rightBound) / kRubber;
  else if (wanted < leftBound) x = leftBound - (leftBound - wanted) / kRubber;
  else x = wanted;
}

void ScrollerContainer::frame() {
  switch (mode_) {
    case Mode::Watching: {
      sample();
      double px = pointerX();
      if (moving || std::fabs(px - pressX_) > kThreshold) {
        if (!moving) beginDrag(px);
        else beginDrag(pressX_);
      }
      break;
    }
    case Mode::Dragging: {
      dragTo(pointerX());
      sample();
      stepped();
      break;
    }
    case Mode::Coasting: coastStep(); break;
    case Mode::Snapping: {
      ++snapFrame_;
      double t = static_cast<double>(snapFrame_) / snapTotal_;
      // The last frame assigns the target itself, so the strip rests exactly on the page and later
      // comparisons with `x` hold.
      x = snapFrame_ >= snapTotal_ ? snapTo_ : snapFrom_ + (snapTo_ - snapFrom_) * engine::ease(engine::Ease::QuadOut, t);
      stepped();
      if (snapFrame_ >= snapTotal_) settle();
      break;
    }
    case Mode::Springing:
    case Mode::Idle: break;
  }
}

void ScrollerContainer::release() {
  if (stage_ && upListener_) stage_->off(upListener_);
  if (stage_ && moveListener_) stage_->off(moveListener_);
  upListener_ = moveListener_ = 0;
  if (mode_ != Mode::Watching && mode_ != Mode::Dragging) return;
  setHook(false);
  mode_ = Mode::Idle;
  dragging = false;
  moving = true;
  double releaseSpeed = samples_.size() < 2 ? 0 : roundHalfUp((samples_[1] - samples_[0]) * kSpeedFactor);
  // With timed events the flick is the finger's own speed over its last 100 ms, in
  // px per frame, not the travel between two ticks (none at all when several ticks
  // ran between two events).
  if (touches_.size() >= 2 && touches_.back().time > touches_.front().time) {
    auto* rate = platform::current().frameRate;
    double frameMs = 1000.0 / (rate && rate->get() > 0 ? rate->get() : 45);
    double perMs = (touches_.back().x - touches_.front().x) / (touches_.back().time - touches_.front().time);
    // At 50 frames per second, 60 px in 100 ms is 0.6 px/ms, times 20 ms and 0.8 is 9.6, rounded
    // to 10.
    releaseSpeed = roundHalfUp(perMs * frameMs * kSpeedFactor);
  }
  touches_.clear();
  speed = releaseSpeed;
  if (x > rightBound || x < leftBound) {
    startCoast();
    return;
  }
  // Losing 1 px per frame each frame, a speed v travels about v²/2. On 400 px pages, `x` = -100
  // with speed -20 projects to -300, so the target is -400.
  double projected = std::fabs(speed) <= 0.5 ? x : x + (speed > 0 ? 1 : -1) * speed * speed / 2;
  double target = roundHalfUp((projected - rightBound) / sectionWidth) * sectionWidth + rightBound;
  // One flick moves one page at most.
  while (target - x > sectionWidth) target -= sectionWidth;
  while (x - target > sectionWidth) target += sectionWidth;
  if (target >= leftBound && target <= rightBound && target != x) {
    speed = 0;
    snapTo(target, snapFrames(target - x, releaseSpeed));
  } else if (target != x) {
    startCoast();
  } else {
    moving = false;
  }
}

void ScrollerContainer::snapTo(double target, int frames) {
  mode_ = Mode::Snapping;
  snapFrom_ = x;
  snapTo_ = target;
  snapFrame_ = 0;
  snapTotal_ = frames;
  setHook(true);
}

void ScrollerContainer::startCoast() {
  mode_ = Mode::Coasting;
  setHook(true);
}

// Between the bounds friction takes 1 off the speed; past a bound the pull equals the overshoot.
// At 30 px past the right bound with speed 10, the strip reaches 40, the speed becomes -20 and the
// spring takes over.
void ScrollerContainer::coastStep() {
  if (x < leftBound) acceleration = leftBound - x;
  else if (x > rightBound) acceleration = rightBound - x;
  else acceleration = speed > 0 ? -1 : speed < 0 ? 1 : 0;
  x += speed;
  stepped();
  // Whole speeds let the friction of 1 land exactly on 0, which the resting test below needs.
  speed = roundHalfUp(speed + acceleration);
  if (x < leftBound && speed >= -1) {
    springTo(leftBound);
  } else if (x > rightBound && speed <= 1) {
    springTo(rightBound);
  } else if (x >= leftBound && x <= rightBound && speed == 0) {
    // Coasting that dies out between the bounds would leave the strip between
    // two pages: it settles on the nearest one.
    double target = roundHalfUp((x - rightBound) / sectionWidth) * sectionWidth + rightBound;
    if (target == x) {
      setHook(false);
      mode_ = Mode::Idle;
      moving = false;
      dispatchEvent(SCROLLEND);
    } else {
      snapTo(target, kRestSnapFrames);
    }
  }
}

void ScrollerContainer::springTo(double bound) {
  setHook(false);
  mode_ = Mode::Springing;
  speed = 0;
  auto self = std::static_pointer_cast<ScrollerContainer>(shared_from_this());
  std::weak_ptr<ScrollerContainer> weak = self;
  spring_ = engine::Tween::to(
      self, &x, x, bound, kSpringSeconds, engine::Ease::QuadOut,
      [weak] {
        if (auto s = weak.lock()) s->settle();
      },
      [weak](double) {
        if (auto s = weak.lock()) s->stepped();
      });
}

// State is cleared before SCROLLEND goes out, so a listener finds the strip idle.
void ScrollerContainer::settle() {
  setHook(false);
  spring_.reset();
  mode_ = Mode::Idle;
  moving = false;
  dispatchEvent(SCROLLEND);
}

}  // namespace mixora
