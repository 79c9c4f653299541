// A loudness budget for a sound family that many bodies play at once. Every lump
// knocks by itself when shaken, and lumps split as they knock, so the knocks come
// as fast as there are lumps; heard in full, a shaken vessel outdoes an explosion.
// The family may spend `capacity` at once (one start at its loudest: a lone start
// is never scaled) and regains `refill` of it per second. Past that a start gets
// what the budget holds, so however fast the starts come, the family is heard at
// the same power: in a steady rattle each start gets about 1/sqrt(rate) of its gain.
#pragma once

namespace mixora {

class LoudnessBudget {
 public:
  LoudnessBudget(double capacity, double refillPerSecond);
  // The factor (0..1) on the heard gain of a start heard at `power` (its heard gain
  // squared) at `nowMs`, and charges the budget what the start then spends. A start
  // that is never scaled is charged in full and gets 1.
  double take(double nowMs, double power, bool scalable = true);
  // What the budget holds at `nowMs` (0 when spent, up to the capacity).
  double room(double nowMs) const;

 private:
  double spentAt(double nowMs) const;
  double capacity_, refill_;
  double spent_ = 0, at_ = 0;
};

}  // namespace mixora
