/*
 * Moves doubles from a start to an end value along easing curves. A shared list holds the tweens;
 * stepAll() advances them with a time that must come from the same clock as Timers::now(), then
 * drops those no longer running. Stopping a tween only marks it and releases its owner, so it
 * stays counted until the next pass.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <vector>

#include "engine/Timers.h"

namespace mixora::engine {

namespace {
std::vector<std::shared_ptr<Tween>>& all() {
  static std::vector<std::shared_ptr<Tween>> v;
  return v;
}

double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) return t -= 1.5 / 2.75, 7.5625 * t * t + 0.75;
  if (t < 2.5 / 2.75) return t -= 2.25 / 2.75, 7.5625 * t * t + 0.9375;
  return t -= 2.625 / 2.75, 7.5625 * t * t + 0.984375;
}
}  // namespace

double ease(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return -t * (t - 2);
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1;
    case Ease::BounceInOut:
      // Two half-size bounces mirrored about the middle: 0.25 gives 0.1171875 and 0.75 gives
      // 0.8828125.
      return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) * 0.5 : bounceOut(2 * t - 1) * 0.5 + 0.5;
  }
  return t;
}

std::shared_ptr<Tween> Tween::to(std::shared_ptr<void> owner, double* value, double start,
                                 double end, double seconds, Ease e, std::function<void()> onEnd,
                                 std::function<void(double)> onStep) {
  auto t = std::make_shared<Tween>();
  t->owner_ = std::move(owner);
  t->value_ = value;
  t->start_ = start;
  t->end_ = end;
  t->begin_ = Timers::now();
  t->durationMs_ = seconds * 1000;
  t->ease_ = e;
  t->onEnd_ = std::move(onEnd);
  t->onStep_ = std::move(onStep);
  *value = start;
  all().push_back(t);
  return t;
}

// A finished tween lets go of its owner, so an owner that keeps its last tween
// does not keep itself alive through it.
void Tween::stop() {
  // The value stays where it is and the end callback is not called.
  running_ = false;
  owner_.reset();
}

bool Tween::step(double nowMs) {
  if (!running_) return false;
  // A duration of zero or less finishes at the first step.
  double t = durationMs_ > 0 ? (nowMs - begin_) / durationMs_ : 1;
  if (t >= 1) {
    *value_ = end_;
    running_ = false;
    auto keep = std::move(owner_);  // alive through the callbacks, released after
    // Taken out first, so the end callback still runs if the last step callback calls stop().
    auto onEnd = std::move(onEnd_);
    if (onStep_) onStep_(end_);
    onStep_ = nullptr;
    if (onEnd) onEnd();
    return false;
  }
  *value_ = start_ + (end_ - start_) * ease(ease_, t);
  if (onStep_) onStep_(*value_);
  return true;
}

void Tween::stopAllOf(const double* value) {
  for (auto& t : all())
    if (t->value_ == value) t->stop();
}

void Tween::stepAll(double nowMs) {
  // Tweens started by a callback get their first step in the next pass; one stopped by a callback
  // earlier in this pass is skipped by step().
  auto copy = all();  // end callbacks may start new tweens
  for (auto& t : copy) t->step(nowMs);
  auto& v = all();
  v.erase(std::remove_if(v.begin(), v.end(), [](auto& t) { return !t->running_; }), v.end());
}

void Tween::reset() {
  // The list is emptied first, because stop() may destroy owners whose destructors reach back into
  // it.
  auto v = std::move(all());
  all().clear();
  for (auto& t : v) t->stop();
}
size_t Tween::count() { return all().size(); }

}  // namespace mixora::engine
