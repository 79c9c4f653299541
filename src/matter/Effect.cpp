/*
 * Builds the flame and blast clip as one strip of frames holding three labelled sequences.
 */
#include "matter/Effect.h"

#include "art/effects/EffectClipArt.h"

namespace mixora {

Effect::Effect() : engine::Clip(kExplosionEnd, [](engine::Clip& c, int f) { art::effects::paintEffectClip(c.graphics, f); }) {
  name = "movEffect";
  addLabel("SmallBurn", kSmallBurn);
  addLabel("LargeBurn", kLargeBurn);
  addLabel("BigExplosion", kBigExplosion);
  // Each sequence needs its own stop: without the one on frame 50, a small burn would run on into
  // the large one at 51.
  for (int end : {kSmallEnd, kLargeEnd, kExplosionEnd})
    setScript(end, [](engine::Clip& c) { c.gotoAndStop(1); });
  mouseEnabled = mouseChildren = false;
}

void Effect::tintBy(uint32_t color, double k, double opacity) {
  tint = {color, k};
  if (opacity >= 0) alpha = opacity;
}

}  // namespace mixora
