// Value animations over time, with easing curves and end notifications. A newer
// tween on the same value does not stop an older one.
#pragma once
#include <functional>
#include <memory>

namespace mixora::engine {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, BounceInOut };
double ease(Ease e, double t);  // t in [0, 1]

class Tween {
 public:
  // Animates *value from start to end over seconds. owner keeps the value's holder
  // alive for the tween's life (may be null for statics).
  static std::shared_ptr<Tween> to(std::shared_ptr<void> owner, double* value, double start,
                                   double end, double seconds, Ease e,
                                   std::function<void()> onEnd = {},
                                   std::function<void(double)> onStep = {});
  void stop();
  bool running() const { return running_; }
  double* target() const { return value_; }

  // Stops every running tween of this value.
  static void stopAllOf(const double* value);
  static void stepAll(double nowMs);
  static void reset();
  static size_t count();

 private:
  bool step(double nowMs);
  std::shared_ptr<void> owner_;
  double* value_ = nullptr;
  double start_ = 0, end_ = 0, begin_ = 0, durationMs_ = 0;
  Ease ease_ = Ease::Linear;
  std::function<void()> onEnd_;
  std::function<void(double)> onStep_;
  bool running_ = true;
};

}  // namespace mixora::engine
