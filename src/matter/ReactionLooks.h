// How the showy reactions look beyond their effect clip: a fizzing lump's bubbles and
// froth by the rate of gas, an alkali metal's flame on the water, the brilliant flare
// of burning magnesium with its white smoke, and blasts sized by what blew up. The
// reaction engine's effect operations call these; none of them touches the chemistry.
#pragma once
#include <cstdint>
#include <memory>

namespace mixora {

struct Lab;
class Liquid;
class Mass;
class Reaction;

namespace ReactionLooks {

// A lump making gas in the liquid at `rate` mol/s: bubbles from all over it, the more
// the faster, and a collar of froth on the surface above it.
void fizzing(Liquid& liquid, const Mass& lump, double rate);
// How strongly an alkali metal on the water burns, 0..1: a small piece darting about
// hardly shows a flame, a large one or one held still (against the wall) burns well.
double alkaliFlame(const Mass& lump);
// Whether a flame of this colour burns white, as magnesium, aluminium and titanium do.
bool burnsWhite(uint32_t color);
// The brilliant flare: the light round the lump that lights up all near it, and the
// white smoke of its oxide now and then.
void flare(Lab& lab, const std::shared_ptr<Mass>& lump, const Reaction& r);
// A coloured light round a lump burning on the water (sodium's yellow, potassium's lilac).
void flameLight(Lab& lab, const std::shared_ptr<Mass>& lump, uint32_t color, double strength);
// A lump blowing up with this much power (the push it gives): a blast at it, with
// droplets when it is in the liquid. False when a blast is already going off there
// (the lump's check and its broken piece's in one frame): it is the same blast.
bool lumpBlast(Lab& lab, const Mass& lump, const Reaction& r, double power);
// A gas mixture going off: a blast of `mol` of reaction in the air over the liquid.
void gasBlast(Lab& lab, const Reaction& r, double mol);

}  // namespace ReactionLooks

}  // namespace mixora
