/*
 * Moves a panel along one axis between a parked spot outside a screen edge and a shown spot.
 * init() needs the panel's size, so it runs after that is set; it builds the grab strip and places
 * the panel. A press on the strip or the hitter records where the pointer and the panel are, a
 * frame hook then moves the panel with the pointer, and the Up event picks the snap target. An id
 * of 0 stands for "no hook or listener" throughout.
 */
#include "ui/SlideInContainer.h"

#include "app/Window.h"
#include "engine/Stage.h"
#include "engine/Tween.h"

namespace mixora {

using engine::PointerType;

std::function<bool(double, double)> SlideInContainer::yieldsTo;

namespace {
// The invisible strip a drag starts from; it steps aside for what lies under it.
class GrabArea : public engine::Node {
 public:
  GrabArea() : engine::Node("grabArea") {}
  // With no predicate set, the strip takes every press that hits its own shape. The predicate
  // expects stage coordinates, so the local point is converted first.
  bool hitSelf(double lx, double ly) const override {
    if (!engine::Node::hitSelf(lx, ly)) return false;
    if (!SlideInContainer::yieldsTo) return true;
    engine::Point p = localToGlobal({lx, ly});
    return !SlideInContainer::yieldsTo(p.x, p.y);
  }
};
}  // namespace

SlideInContainer::~SlideInContainer() { detach(); }

// The ids go to 0 once removed, so a repeated call, such as the destructor's after an explicit
// one, skips them.
void SlideInContainer::detach() {
  if (stage_) {
    if (dragHook_) engine::Stage::removeHook(stage_, dragHook_);
    if (contentHook_) engine::Stage::removeHook(stage_, contentHook_);
    if (upListener_) stage_->off(upListener_);
  }
  dragHook_ = contentHook_ = upListener_ = 0;
  ResetHitter();
  if (grabArea && grabListener_) grabArea->off(grabListener_);
  grabListener_ = 0;
  if (snap_) snap_->stop();
  snap_.reset();
  dragging = false;
}

// May be called again: the earlier strip and its listener are removed first. With RIGHT, a window
// 750 wide and divWidth 100, the panel parks at x 850 and its strip spans 650 to 1050, so 100 of
// it reaches into the window.
void SlideInContainer::init(Placement p) {
  placement = p;
  if (grabArea) {
    if (grabListener_) grabArea->off(grabListener_);
    grabArea->removeFromParent();
  }
  grabArea = std::make_shared<GrabArea>();
  double gx = 0, gy = 0;
  switch (p) {
    case RIGHT: gx = -2 * divWidth; break;
    case UP: gy = -divHeight; break;
    case DOWN: gy = -3 * divHeight; break;
    case LEFT: gx = 2 * divWidth; break;
  }
  grabArea->graphics.beginFill(0x000000, 0);
  grabArea->graphics.drawRect(gx, gy, 4 * divWidth, 4 * divHeight);
  grabArea->graphics.endFill();
  addChildAt(grabArea, 0);
  grabListener_ = grabArea->on(PointerType::Down, [this](engine::PointerEvent&) { press(); });
  switch (p) {
    case RIGHT: x = Window::getWidth() + divWidth, y = 0; break;
    case UP: x = 0, y = -divHeight; break;
    case DOWN: x = 0, y = Window::getHeight() + divHeight; break;
    case LEFT: x = -divWidth, y = 0; break;
  }
}

double SlideInContainer::shownPosition() const {
  switch (placement) {
    case RIGHT: return Window::getWidth();
    case UP: return 0;
    case DOWN: return Window::getHeight();
    case LEFT: return 0;
  }
  return 0;
}

double SlideInContainer::parkedPosition() const {
  switch (placement) {
    case RIGHT: return Window::getWidth() + divWidth;
    case UP: return -divHeight;
    case DOWN: return Window::getHeight() + divHeight;
    case LEFT: return -divWidth;
  }
  return 0;
}

void SlideInContainer::SetHitter(const engine::NodePtr& target) {
  ResetHitter();
  if (!target) return;
  hitter_ = target;
  hitterListener_ = target->on(PointerType::Down, [this](engine::PointerEvent&) { press(); });
}

void SlideInContainer::ResetHitter() {
  if (auto h = hitter_.lock(); h && hitterListener_) h->off(hitterListener_);
  hitter_.reset();
  hitterListener_ = 0;
}

void SlideInContainer::press() {
  engine::Stage* st = stage();
  if (!st) return;
  if (stage_ && st != stage_) {
    if (dragHook_) engine::Stage::removeHook(stage_, dragHook_);
    if (contentHook_) engine::Stage::removeHook(stage_, contentHook_);
    if (upListener_) stage_->off(upListener_);
    dragHook_ = contentHook_ = upListener_ = 0;
  }
  stage_ = st;
  // A press can catch the panel in mid-snap; a tween left running would fight drag() over the same
  // coordinate.
  if (snap_) snap_->stop();
  snap_.reset();
  pressX_ = st->pointerX();
  pressY_ = st->pointerY();
  startX_ = x;
  startY_ = y;
  dragging = true;
  // This hook stays until detach() or a change of stage, while the drag hook lasts only until
  // release().
  if (!contentHook_) contentHook_ = st->addFrameHook([this] { updateContent(); });
  if (!dragHook_) dragHook_ = st->addFrameHook([this] { drag(); });
  if (upListener_) st->off(upListener_);
  // Listening on the stage rather than the panel lets a release outside the panel end the drag
  // too.
  upListener_ = st->on(PointerType::Up, [this](engine::PointerEvent&) { release(); });
}

void SlideInContainer::drag() {
  if (!dragging || !stage_) return;
  double dx = stage_->pointerX() - pressX_, dy = stage_->pointerY() - pressY_;
  const double W = Window::getWidth(), H = Window::getHeight();
  switch (placement) {
    case RIGHT:
      x = startX_ + dx;
      // With W 750, a start at 850 and a pull of -200, x is first 650 and then 750 - 100 * 0.04 =
      // 746.
      if (x < W) x = W - (W - x) * kDamping;
      break;
    case UP:
      y = startY_ + dy;
      if (y > 0) y = y * kDamping;
      break;
    case DOWN:
      y = startY_ + dy;
      if (y < H) y = H - (H - y) * kDamping;
      break;
    case LEFT:
      if (x < 0) x = startX_ + dx;
      else x = (dx - divWidth) * kDamping;
      break;
  }
}

// The panel must be owned by a shared_ptr, or shared_from_this() throws.
void SlideInContainer::animateTo(double* value, double to) {
  snap_ = engine::Tween::to(shared_from_this(), value, *value, to, kSnapSeconds, engine::Ease::BounceInOut);
}

void SlideInContainer::release() {
  if (stage_) {
    if (upListener_) stage_->off(upListener_);
    if (dragHook_) engine::Stage::removeHook(stage_, dragHook_);
  }
  upListener_ = dragHook_ = 0;
  if (!dragging) return;
  dragging = false;
  const double W = Window::getWidth(), H = Window::getHeight();
  switch (placement) {
    // Position alone decides here: 746 snaps to 750, while exactly 750, as after a press without
    // movement on a shown panel, parks.
    case RIGHT: animateTo(&x, x < W ? W : W + divWidth); break;
    case UP:
      // The flag makes the drags alternate: once shown, the panel parks on the next release
      // however far it is pulled.
      if (y > 0 && !on) on = true, animateTo(&y, 0);
      else on = false, animateTo(&y, -divHeight);
      break;
    case DOWN:
      if (y < H && !on) on = true, animateTo(&y, H);
      else on = false, animateTo(&y, H + divHeight);
      break;
    case LEFT: break;  // no panel uses it; it stays where the finger left it
  }
}

}  // namespace mixora
