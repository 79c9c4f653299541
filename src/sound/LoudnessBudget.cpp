/*
 * Tracks spent power that drains linearly with time. A start first settles the drain up to now,
 * then books what it gets.
 */
#include "sound/LoudnessBudget.h"

#include <algorithm>
#include <cmath>

namespace mixora {

LoudnessBudget::LoudnessBudget(double capacity, double refillPerSecond)
    : capacity_(std::max(0.0, capacity)), refill_(std::max(0.0, refillPerSecond)) {}

double LoudnessBudget::spentAt(double nowMs) const {
  // A clock that went back (a restart) owes nothing.
  if (!(nowMs >= at_)) return 0;
  return std::max(0.0, spent_ - (nowMs - at_) / 1000 * refill_);
}

double LoudnessBudget::room(double nowMs) const { return capacity_ - spentAt(nowMs); }

double LoudnessBudget::take(double nowMs, double power, bool scalable) {
  spent_ = spentAt(nowMs);
  at_ = nowMs;
  if (!(power > 0)) return 1;
  double share = scalable ? std::min(1.0, (capacity_ - spent_) / power) : 1.0;
  share = std::max(0.0, share);
  spent_ = std::min(capacity_, spent_ + share * power);
  // The share is of power, so the gain is its root: 0.25 left for a power of 1 gives 0.5.
  return std::sqrt(share);
}

}  // namespace mixora
