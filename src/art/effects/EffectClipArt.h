// Frames of a lump's reaction effect clip: a small flame, a large flame and an
// explosion, drawn around (0, 0) in a nominal 40 x 40 box (the clip is scaled).
#pragma once
#include "engine/Graphics.h"

namespace mixora::art::effects {

constexpr double kEffectClipSize = 40;

// Frame layout the clip relies on (see Effect): 1 idle; small flame 2..49 with its
// steady part 25..40; large flame 51..89 with its steady part 65..80; explosion 91..111.
void paintEffectClip(engine::Graphics& g, int frame);

}  // namespace mixora::art::effects
