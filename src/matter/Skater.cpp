#include "matter/Skater.h"

#include <algorithm>
#include <cmath>

#include "chem/Chem.h"
#include "device/Ameter.h"
#include "engine/Random.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Solid.h"

namespace mixora {

namespace {
bool waterReactive(const Chem& c) {
  return c.CName == "Li" || c.CName == "Na" || c.CName == "K" || c.CName == "Cs";
}

// The heat of the reaction melts a metal that melts low (sodium, potassium, caesium;
// not lithium) into a bright bead; it stays round, so it does not tumble.
bool melts(const Mass& lump) { return lump.chem && lump.chem->MP < 120 && lump.Reacting; }

void showMolten(Mass& lump) {
  constexpr double kTint = 0.2;  // bright metal, hardly coloured
  bool changed = false;
  for (Material* m : {lump.que0.get(), lump.que1.get()}) {
    if (!m) continue;
    if (m->ImageColor->currentFrame() != Material::kMolten) {
      m->ImageColor->gotoAndStop(Material::kMolten);
      m->changeRotation(0);
      changed = true;
    }
    if (m->ImageColor->engine::Node::tint.amount != kTint) {
      m->tint(lump.chem, kTint);
      changed = true;
    }
  }
  if (changed && lump.ques && lump.que0) lump.ques->semiCopy(*lump.que0);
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
  const bool molten = melts(lump);
  if (molten) {
    showMolten(lump);
    lump.body->SetAngularVelocity(0);
    lump.body->SetTransform(lump.body->GetPosition(), 0);
  } else {
    lump.body->SetAngularVelocity(static_cast<float>(v.x * 0.3));
  }
  // Fizzing: hydrogen bubbles round its rim, bursting at the surface, and a wake of
  // froth left on the water behind it.
  if (engine::Random::next() < 0.6)
    liquid.addBubble(lump.x + (engine::Random::next() - 0.5) * lump.uw, lump.y + half * 0.5, 1);
  if (lump.Reacting) liquid.addFroth(lump.x, std::max(lump.uw * 0.3, 3.0), 0.9, 0.45);
}

}  // namespace mixora
