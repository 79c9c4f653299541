// The reaction effect clip every lump carries (and the shell's one for gas
// explosions): frame 1 is idle; "SmallBurn" and "LargeBurn" start flames whose
// steady parts run 25..40 and 65..80; "BigExplosion" is a blast. A sequence that
// is not sent back plays to its end and comes to rest on frame 1.
#pragma once
#include <cstdint>

#include "engine/Clip.h"

namespace mixora {

class Effect : public engine::Clip {
 public:
  static constexpr int kSmallBurn = 2, kSmallLoop = 25, kSmallLoopEnd = 40, kSmallEnd = 50;
  static constexpr int kLargeBurn = 51, kLargeLoop = 65, kLargeLoopEnd = 80, kLargeEnd = 90;
  static constexpr int kBigExplosion = 91, kExplosionEnd = 112;

  Effect();
  bool idle() const { return currentFrame() == 1; }
  // Tints by k toward color; an opacity of 0 or more replaces the clip's.
  void tintBy(uint32_t color, double k, double opacity = -1);
  void setScale(double s) { scaleX = scaleY = s; }
};

}  // namespace mixora
