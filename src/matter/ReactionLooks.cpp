#include "matter/ReactionLooks.h"

#include <algorithm>
#include <cmath>

#include "app/Window.h"
#include "chem/Reaction.h"
#include "engine/Random.h"
#include "lab/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Blast.h"
#include "matter/Glow.h"
#include "matter/Mass.h"
#include "matter/Smoke.h"

namespace mixora::ReactionLooks {

using engine::Random;

namespace {
uint32_t colorOf(const Reaction& r) { return static_cast<uint32_t>(r.EffectColor); }
}  // namespace

void fizzing(Liquid& liquid, const Mass& lump, double rate) {
  if (!(rate > 0) || !(liquid.realVolume > 0)) return;
  // About one bubble a frame at a slow fizz, six at a vigorous one (a school amount of
  // chalk or magnesium in acid makes 2e-4 to 3e-4 mol of gas a second), streaming from
  // all over it (a chip is never so small that its bubbles come in single file).
  const double n = std::clamp(0.7 * std::sqrt(rate / 2e-5), 0.2, 4.5);
  const double half = std::max(lump.uw * 0.6, Window::getWidth(3));
  liquid.addFizz(lump.x, lump.y - lump.uw * 0.2, half, n);
  // The froth gathers on the surface over it, spreading wider the harder it fizzes.
  const double u = std::clamp(std::log10(rate / 2e-6) / 2.5, 0.0, 1.0);
  liquid.addFroth(lump.x, half + Window::getWidth(3 + 9 * u), std::clamp(rate / 1e-4, 0.0, 5.0), 1 + u);
}

double alkaliFlame(const Mass& lump) {
  const double big = std::clamp((lump.getMass() - 0.4) / 1.6, 0.0, 1.0);
  const double still = std::clamp(1 - lump.speed / 4, 0.0, 1.0);
  return std::clamp(0.15 + 0.85 * std::max(big, still), 0.0, 1.0);
}

bool burnsWhite(uint32_t color) {
  return ((color >> 16) & 0xFF) > 0xF0 && ((color >> 8) & 0xFF) > 0xF0 && (color & 0xFF) > 0xF0;
}

void flare(Lab& lab, const std::shared_ptr<Mass>& lump, const Reaction& r) {
  if (!lab.EffectPlaceUp || !lump) return;
  // Too bright to look at: the light spreads over most of the vessel, whiter than white
  // at its heart.
  const double W = Window::getWidth();
  Glow::around(*lab.EffectPlaceUp, lump, 0xF2F6FF, W * (0.55 + 0.1 * std::min(lump->getMass(), 2.0)), 0.8,
               lump->uw * 0.6);
  // White smoke of the oxide rising from it, denser than a wisp.
  if (Random::look() < 0.3 && lab.MainLiquid && Smoke::takePlace(*lab.MainLiquid)) {
    auto p = engine::make<Smoke>();
    p->x = lump->x + (Random::look() - 0.5) * lump->uw;
    p->y = lump->y - lump->uw;
    lab.EffectPlaceUp->addChild(p);
    p->tintTo(0xFFFFFF, 0.85);
    p->gain = 2.5;
    p->init(std::max(r.reactionSpeed, 0.15), Smoke::giveBack(lab.MainLiquid));
  }
}

void flameLight(Lab& lab, const std::shared_ptr<Mass>& lump, uint32_t color, double strength) {
  if (!lab.EffectPlaceUp || !lump || strength <= 0) return;
  // The light comes from the flame standing on the metal, not from the metal.
  Glow::around(*lab.EffectPlaceUp, lump, color, Window::getWidth(12) + lump->uw * 2, 0.3 * strength, lump->uw * 0.9,
               false);
}

bool lumpBlast(Lab& lab, const Mass& lump, const Reaction& r, double power) {
  if (!lab.EffectPlaceUp) return true;
  // The fire ball grows with the cube root of the power: a pinch pops, a lump booms.
  const double W = Window::getWidth();
  const double size = std::clamp(W * 0.05 * std::cbrt(std::max(power, 1.0) / 10), W * 0.05, W * 0.45);
  const Liquid* l = lab.MainLiquid.get();
  const bool wet = l && l->realVolume > 0 && l->hitTestDrop(lump.x, lump.y);
  const engine::Point at = lab.EffectPlaceUp->globalToLocal(lump.localToGlobal({0, 0}));
  if (Blast::near(*lab.EffectPlaceUp, at.x, at.y, size)) return false;  // the same blast, still going off
  Blast::make(*lab.EffectPlaceUp, at.x, at.y, size, colorOf(r), wet ? 0xDDEBFF : 0, true);
  return true;
}

void gasBlast(Lab& lab, const Reaction& r, double mol) {
  if (!lab.EffectPlaceUp) return;
  // In the middle of the air over the liquid, where the mixture fills the vessel.
  const double W = Window::getWidth(), H = Window::getHeight();
  const Liquid* l = lab.MainLiquid.get();
  const double surface = l && l->realVolume > 0 ? H - l->getLiquidY() : H;
  const engine::Point at = lab.EffectPlaceUp->globalToLocal({W / 2, std::max(surface * 0.5, H * 0.2)});
  Blast::make(*lab.EffectPlaceUp, at.x, at.y, Blast::gasSize(mol, W), colorOf(r), 0, true);
}

}  // namespace mixora::ReactionLooks
