// Pictures of the burner, the cooler and the flame's glow. The strip pieces are
// drawn in a box w wide and h high standing on their origin (y from -h to 0): the
// line is white and light grey; the light is the live colour that fades in over it.
#pragma once
#include "engine/Node.h"

namespace mixora::art::tools {

engine::NodePtr makeBurnerLine(double w, double h);
engine::NodePtr makeBurnerLight(double w, double h);
engine::NodePtr makeCoolerLine(double w, double h);
engine::NodePtr makeCoolerLight(double w, double h);
// A warm halo of radius r around (0, 0) that sits under the flame dots.
engine::NodePtr makeFlameGlow(double r);

}  // namespace mixora::art::tools
