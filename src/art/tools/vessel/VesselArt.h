// The lid, the filter, the separator plate and the blender blade: clean line art
// drawn at the size they take on screen, so every stroke keeps its width.
#pragma once
#include <memory>

#include "engine/Clip.h"
#include "engine/Node.h"

namespace mixora::art {

// The lid, w wide, hanging from its reference point at the top centre. Child "seal":
// the live line along its underside, shown while the vessel is closed.
engine::NodePtr makeLid(double w);

// The filter frame and its sagging mesh, w wide, hanging from the top centre.
engine::NodePtr makeFilterMesh(double w);

// The separator plate, w by h, from its top centre downwards. Child "arrows": the
// upward chevrons under it, shown while the lumps' gravity is turned round.
engine::NodePtr makeSeparatorPlate(double w, double h);

// The blender, w by h around its centre; only the upper half shows over the screen's
// bottom edge. Children "blade" (the wings) and "bevel" (their lit edge) turn by
// their horizontal scale.
std::shared_ptr<engine::Clip> makeBlade(double w, double h);

}  // namespace mixora::art
