#include "matter/Skater.h"

#include <algorithm>
#include <cmath>

#include "chem/Chem.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "matter/Solid.h"

namespace mixora {

namespace {
bool waterReactive(const Chem& c) {
  return c.CName == "Li" || c.CName == "Na" || c.CName == "K" || c.CName == "Cs";
}
}  // namespace

bool Skater::skates(const Mass& lump, const Liquid& liquid) {
  if (!lump.chem || !waterReactive(*lump.chem) || !lump.body || !liquid.getWater()) return false;
  return lump.chem->Density1 < liquid.getDensity() && !liquid.isFrozen;
}

void Skater::step(Mass& lump, Liquid& liquid) {
  if (!skates(lump, liquid) || lump.isDragging || std::fabs(Ameter::angle) > 1.0) return;
  // Depth of the lump's centre under the surface line, in pixels.
  const double under = -liquid.getSubmerged(lump.x, lump.y);
  const double half = 0.35 * lump.uw;
  // The gas lifts it until about a third of it stands out of the water.
  const double target = -0.3 * half;
  b2Vec2 v = lump.body->GetLinearVelocity();
  const double lift = std::clamp((under - target) / std::max(half, 1.0), -1.0, 2.0);
  v.y = static_cast<float>(v.y * 0.7 - lift * 3.0);
  // It darts about, turning now and then, the faster the lighter it is.
  const double pace = lump.chem->CName == "K" || lump.chem->CName == "Cs" ? 5.0 : lump.chem->CName == "Na" ? 3.5 : 1.8;
  if (engine::Random::next() < 0.04 || std::fabs(v.x) < 0.3 * pace)
    v.x = static_cast<float>((engine::Random::next() < 0.5 ? -1 : 1) * pace * (0.6 + 0.4 * engine::Random::next()));
  lump.body->SetLinearVelocity(v);
  lump.body->SetAngularVelocity(static_cast<float>(v.x * 0.3));
  // Fizzing: hydrogen bubbles round its rim, bursting at the surface.
  if (engine::Random::next() < 0.6)
    liquid.addBubble(lump.x + (engine::Random::next() - 0.5) * lump.uw, lump.y + half * 0.5, 1);
}

}  // namespace mixora
