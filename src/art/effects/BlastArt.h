// Pictures of blasts and bright burning, drawn at their size around a point: the
// fire ball, the shock ring, flying debris, a lit halo and a full-screen flash.
#pragma once
#include <cstdint>

#include "engine/Graphics.h"

namespace mixora::art::effects {

// A ball of fire of radius r; heat 1 is white-hot through the colour to a dark red
// rim, 0 a dull glow. `color` leans the middle of it (a flame colour, white for none).
void drawFireball(engine::Graphics& g, double x, double y, double r, double heat, uint32_t color, double alpha);
// The shock front: a thin bright ring with a faint haze inside it.
void drawShockRing(engine::Graphics& g, double x, double y, double r, double width, double alpha);
// A hot fleck flying out: a bright head with a short streak behind it (dx, dy its motion).
void drawFleck(engine::Graphics& g, double x, double y, double dx, double dy, double size, uint32_t color,
               double alpha);
// A droplet thrown out of the liquid.
void drawDroplet(engine::Graphics& g, double x, double y, double size, uint32_t color, double alpha);
// Light spilling round a bright source: falls off smoothly to nothing at r.
void drawHalo(engine::Graphics& g, double x, double y, double r, uint32_t color, double alpha);
// A flat wash over the rectangle, for a flash of the whole screen.
void drawWash(engine::Graphics& g, double x, double y, double w, double h, uint32_t color, double alpha);

// Channel-wise mix of two colours, k of the way from a to b.
uint32_t mixColor(uint32_t a, uint32_t b, double k);

}  // namespace mixora::art::effects
