// The light, water-reactive metals (lithium, sodium, potassium, caesium) ride on the
// water on a cushion of their own hydrogen: they float high, skate about and fizz.
#pragma once

namespace mixora {

class Mass;
class Liquid;

namespace Skater {
// Whether the lump is one of them, lighter than the liquid, in a liquid with water.
bool skates(const Mass& lump, const Liquid& liquid);
// One frame of riding and skating for a lump inside the liquid.
void step(Mass& lump, Liquid& liquid);
}  // namespace Skater

}  // namespace mixora
