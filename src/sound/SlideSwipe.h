// The swish of a strip slid along an edge: one per slide. A slide starts when the
// strip has moved more than a step from where it rested, and ends once it has held
// still for kRestMs; the next move past a step is a new slide. (A swish for every few
// per cent of the way, many in a second, added up to the loudest sound of the lab.)
#pragma once
#include <cmath>

namespace mixora {

class SlideSwipe {
 public:
  static constexpr double kRestMs = 250;
  explicit SlideSwipe(double restingAt = 0) : rest_(restingAt), last_(restingAt) {}
  // The strip is at `offset` at `nowMs`; true when this move starts a slide's swish.
  bool moved(double offset, double nowMs, double step) {
    if (sliding_ && nowMs - lastMove_ > kRestMs) {
      sliding_ = false;
      rest_ = last_;
    }
    if (offset != last_) lastMove_ = nowMs;
    last_ = offset;
    if (sliding_ || !(std::fabs(offset - rest_) > step)) return false;
    sliding_ = true;
    return true;
  }

 private:
  double rest_, last_;
  double lastMove_ = -1e9;
  bool sliding_ = false;
};

}  // namespace mixora
