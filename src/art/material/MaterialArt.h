// Pictures of substances: the looks of a piece of substance (solid compounds,
// liquids, gases, metals, non-metals) and the puff of a gas reagent.
#pragma once
#include <memory>

#include "engine/Clip.h"

namespace mixora::art {

// Every look is drawn around its centre in a box this high (and at most this wide).
constexpr double kMaterialHeight = 100;

// Frames of the look clip (see Material). Paints frame `frame` into `clip`: its own
// graphics are cleared and its children replaced. Liquid frames get a child "body"
// (white, so that a tint gives it the liquid's colour) under a child "gloss".
void paintMaterial(engine::Clip& clip, int frame);
constexpr int kMaterialFrames = 41;

// 11 frames: a soft cloud that swells and fades over frames 1 to 10, empty on 11.
// Drawn in light grey so that a tint colours it. Nominal diameter 100 at its peak.
void paintGasPuff(engine::Clip& clip, int frame);

}  // namespace mixora::art
