#include "matter/Reacter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/Macro.h"
#include "app/Window.h"
#include "chem/Ledger.h"
#include "lab/Lab.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "chem/State.h"
#include "device/Ameter.h"
#include "device/Viber.h"
#include "engine/Random.h"
#include "engine/Stage.h"
#include "liquid/Liquid.h"
#include "matter/ConPasser.h"
#include "matter/Effect.h"
#include "matter/Gas.h"
#include "matter/GasRate.h"
#include "matter/Mass.h"
#include "matter/ReactionLooks.h"
#include "matter/ReactionStep.h"
#include "matter/Skater.h"
#include "matter/Material.h"
#include "matter/Smoke.h"
#include "matter/Solid.h"
#include "matter/Spark.h"
#include "sound/Fizz.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"

namespace mixora {

Solid* Reacter::World = nullptr;
Lab* Reacter::lab_ = nullptr;
std::function<void(const Reaction&)> Reacter::showReaction;
// While this is empty, rnd draws from engine::Random; a function set here replaces the source of
// the draws made through rnd.
std::function<double()> Reacter::random;

namespace {
constexpr const char* kBurn = "Au_Burn_small";

uint32_t colorOf(const Reaction& r) { return static_cast<uint32_t>(r.EffectColor); }
// The colour k of the way to white.
uint32_t paler(uint32_t c, double k) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    const double v = (c >> s) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(v + (255 - v) * k)) << s;
  }
  return out;
}
// Surface centre on the screen and its height above the floor.
double surfaceY(const Liquid& l) { return Window::getY(l.getLiquidY()); }
bool inLiquid(const Mass& m) {
  const Liquid* l = Reacter::labLiquid();
  return l && l->realVolume > 0 && l->hitTestDrop(m.x, m.y);
}
// The piece that remains after losing `loss` of the lump's mass (the lump itself,
// destroyed, when nothing remains).
// A lump's mass goes with the square of its size.
std::shared_ptr<Mass> shrink(Mass& m, double loss) {
  const double mass = m.getMass();
  const double left = mass > 0 ? 1 - loss / mass : 0;
  return m.Split(1, left > 0 ? std::sqrt(left) : 0);
}
}  // namespace

void Reacter::reset() {
  World = nullptr;
  lab_ = nullptr;
  held_.clear();
  heldAge_.clear();
  deferred_.clear();
  showReaction = nullptr;
  random = nullptr;
}

double Reacter::rnd() { return random ? random() : engine::Random::next(); }
double Reacter::shaking() { return Ameter::shaking; }
void Reacter::takeGas(GasMass& g, double grams) {
  if (!g.isAir()) g.addMass(-grams);
  else if (lab_ && lab_->ledger) lab_->ledger->fromAir(g.chem, grams);
}

Liquid* Reacter::labLiquid() { return lab_ ? lab_->MainLiquid.get() : nullptr; }
Gas* Reacter::labGas() { return lab_ ? lab_->MainGas.get() : nullptr; }

double Reacter::blending() { return lab_ && lab_->MainBlender ? lab_->MainBlender->blending : 1; }
// The rates of the table hold on every screen: a lump of so many grams reacts in as
// many seconds wherever it lies, so the factor is the one the table was timed at (a
// screen's own factor scales the picture, not the chemistry).
double Reacter::dev() { return kTimedDevice; }

void Reacter::show(const Reaction& r) {
  if (showReaction) showReaction(r);
}

void Reacter::init(Lab& lab, Solid& world) {
  lab_ = &lab;
  World = &world;
  world.onMassContact = [](Mass& a, Mass& b) { DetectMassReaction(a, b); };
}

void Reacter::update() {
  flushDeferred();
  DetectLiquidLiquidReaction();
  flushHeld();
}


// --- products ---

namespace {
double lumpLeast() { return Macro::MIN_MASS * Window::getDev(); }
// A lump made of `grams`: ask for the amount whose body weighs what was made.
constexpr double kBodyShare = LumpRegistry::kBodyShare;
// Least held product worth a new lump: above the size a lump vanishes at.
double lumpThreshold() { return 1.25 * lumpLeast(); }
constexpr double kGasThreshold = Macro::MIN_GAS_MASS * 1.1;

void addGasExact(Gas& gas, const Chem* c, double grams) {
  if (auto g = gas.find(c->CName)) {
    // The air takes what joins it: given to the air, for the ledger.
    if (g->isAir() && gas.lab && gas.lab->ledger) gas.lab->ledger->fromAir(c, -grams);
    g->addMass(grams);
    return;
  }
  gas.addGas(c, grams);
  if (auto g = gas.find(c->CName)) g->setMass(grams);
}
}  // namespace

std::map<std::pair<const Reaction*, size_t>, double> Reacter::held_;
std::map<std::pair<const Reaction*, size_t>, int> Reacter::heldAge_;
std::vector<Reacter::LumpOut> Reacter::deferred_;

// A product that gathered too little to show and has stopped growing (its reaction has
// ended) joins the vessel's contents as what it is: grains or a residue, a drop, a gas.
void Reacter::flushHeld() {
  Liquid* liq = labLiquid();
  Gas* gas = labGas();
  for (auto it = held_.begin(); it != held_.end();) {
    auto& [key, grams] = *it;
    int& age = heldAge_[key];
    const Chem* p = key.second < key.first->Product.size() ? key.first->Product[key.second] : nullptr;
    if (!(grams > 0) || !p) {
      heldAge_.erase(key);
      it = held_.erase(it);
      continue;
    }
    if (++age < kHeldTicks) {
      ++it;
      continue;
    }
    const int form = State::GetState(p);
    if (form == 1 && liq) liq->addSuspended(grams, p, liq->getAvgTemp());
    else if (form == 2 && liq) liq->addMeltVolume(grams, p, liq->getAvgTemp());
    else if (gas) addGasExact(*gas, p, grams);
    else {
      ++it;
      continue;
    }
    heldAge_.erase(key);
    it = held_.erase(it);
  }
}

void Reacter::produceLump(const Chem* c, double x, double y, double grams, bool prep) {
  if (lab_ && lab_->lumps) lab_->lumps->produceMass(c, x, y, grams / kBodyShare, 0, prep);
}

void Reacter::flushDeferred() {
  std::vector<LumpOut> out;
  // Swapping empties the shared list before the first lump is made, so a lump queued meanwhile
  // waits for the next call and cannot disturb the vector being walked.
  out.swap(deferred_);
  for (auto& l : out) produceLump(l.chem, l.x, l.y, l.grams, false);
}

bool Reacter::deliver(const Chem* p, double& held, Meet m, double lx, double ly) {
  Liquid* liq = labLiquid();
  Gas* gas = labGas();
  const int form = State::GetState(p);
  auto toGas = [&](double& g) {
    if (!gas || g <= 0) return;
    if (gas->find(p->CName) || g > kGasThreshold) {
      addGasExact(*gas, p, g);
      g = 0;
    }
  };
  if (m != Meet::MassMass && p->Solubility > 0 && liq && liq->getWater()) {
    LiquidMass* d = liq->getSolo(p);
    double put = held;
    if (form == 3) {  // a gas dissolves only as far as the water holds it; the rest rises
      const double room = liq->getWater()->mass * p->Solubility / 100 - (d ? d->mass : 0);
      put = std::clamp(room, 0.0, held);
    }
    if (put > 0 && (d || put >= Macro::MIN_LIQUID_MASS)) {
      if (d) d->addMass(put);
      else liq->addSoloVolume(put, p);
      held -= put;
    } else if (put > 0 && form == 1) {
      // Too little to start a solution: grains that dissolve as the water takes them.
      liq->addSuspended(put, p, liq->getAvgTemp());
      held -= put;
    }
    if (form == 3) toGas(held);
    return held <= 0;
  }
  if (m == Meet::GasGas) {
    toGas(held);
    return held <= 0;
  }
  switch (form) {
    case 1: {
      // In a liquid, what is too little for a lump (or finds no room for one) is carried
      // as grains that settle later; dry, it gathers here until it makes a lump.
      const bool wet = liq && !liq->chemList.empty() && m != Meet::MassMass && m != Meet::Single;
      if (held < lumpThreshold()) {
        if (!wet) return false;
        liq->addSuspended(held, p, liq->getAvgTemp());
        held = 0;
        return true;
      }
      if (wet && lab_ && lab_->lumps && lab_->lumps->livingLumps() >= Macro::MAX_LUMPS) {
        liq->addSuspended(held, p, liq->getAvgTemp());
        held = 0;
        return true;
      }
      switch (m) {
        case Meet::MassMass: deferred_.push_back({p, lx, ly, held}); break;  // not inside the world step
        case Meet::Single: produceLump(p, lx, ly, held, false); break;
        case Meet::MassLiquid: produceLump(p, lx + 20 - 40 * rnd(), ly + 20 - 5 * rnd(), held, true); break;
        case Meet::MassGas: produceLump(p, lx + 20 - 40 * rnd(), ly + 20 - 5 * rnd(), held, false); break;
        default: {
          const double h = liq ? liq->getLiquidY() : 0, s = liq ? surfaceY(*liq) : Window::H;
          // Above the floor band even while the surface has not caught up with a pour
          // (a lump made below the floor would fall out of the vessel).
          const double y = std::min(s + rnd() * 0.5 * h, Window::getHeight(95));
          produceLump(p, rnd() * Window::W, y, held, true);
          break;
        }
      }
      held = 0;
      return true;
    }
    case 2: {
      if (!liq) return false;
      LiquidMass* u = liq->getNoSolo(p);
      if (u) u->addMass(held);
      else if (held >= Macro::MIN_LIQUID_MASS) liq->addMeltVolume(held, p, Macro::TEMP);
      else return false;
      held = 0;
      return true;
    }
    default:
      toGas(held);
      return held <= 0;
  }
}

void Reacter::place(const Reaction& r, double extent, Meet m, const Mass* lump) {
  Liquid* liq = labLiquid();
  const double lx = lump ? lump->x : 0, ly = lump ? lump->y : 0;
  const double lumpMass = lump ? lump->getMass() : 0;
  const double lw = lump ? lump->que0->imageHeight() : 0, la = lump ? lump->alpha : 1;
  auto bubbles = [&](double n) {
    if (liq) liq->addBubble(lx, ly, n);
  };
  auto clouds = [&](const Chem* c, double n) {
    if (liq && n > 0) liq->addSolution(lx, ly, c, lw, la, n);
  };
  for (size_t i = 0; i < r.Product.size(); ++i) {
    const Chem* p = r.Product[i];
    if (!p) continue;
    const double grams = ReactionStep::productGrams(r, i) * extent;
    if (!(grams > 0)) continue;
    // The step's look, whether or not enough has gathered to show the product yet.
    const bool dissolves = m != Meet::MassMass && m != Meet::GasGas && p->Solubility > 0 && liq && liq->getWater();
    const int form = State::GetState(p);
    if (m == Meet::MassLiquid && (dissolves || form == 1)) {
      bubbles(2);
      clouds(p, 1);
    } else if (m == Meet::MassGas) {
      if (dissolves) {
        bubbles(2);
        clouds(p, std::round(lumpMass));
      } else if (form == 1) {
        bubbles(2);
        clouds(p, std::round(2 * lumpMass));
      } else if (form == 2) {
        bubbles(2);
      }
    } else if (m == Meet::GasGas && Window::stage) {
      makeSmoke(Window::stage->pointerX(), Window::stage->pointerY(), r);
    } else if (m == Meet::LiquidLiquid && form == 1 && !dissolves && liq && liq->realVolume > 0) {
      // A precipitate clouds the liquid from the first step, before enough has gathered
      // to settle as lumps (thiosulfate and acid cloud over slowly).
      const double s = surfaceY(*liq), h = liq->getLiquidY();
      liq->addTurbidity(rnd() * Window::W, s + rnd() * h, p);
    }
    double& held = held_[{&r, i}];
    held += grams;
    heldAge_[{&r, i}] = 0;
    deliver(p, held, m, lx, ly);
  }
}

// Heat of one check: the table's heat of reaction is kJ per mole of the equation as
// written; a check gives it for the extent a check makes on average (its chance times a
// step's extent), so the heat over a reaction is the real one at any shaking or device.
double Reacter::checkHeat(const Reaction& r, double chance, double extent) {
  // With Rek 50, a chance of 0.1 and an extent of 0.002 a check gives 50 * 1000 * 0.1 * 0.002 =
  // 10. The chance is capped at 1 because a check makes one step at most.
  return r.Rek * 1000 * std::min(chance, 1.0) * extent;
}

std::map<std::string, double> Reacter::heldByName() {
  std::map<std::string, double> g;
  for (auto& [key, grams] : held_)
    if (key.second < key.first->Product.size() && key.first->Product[key.second] && grams > 0)
      g[key.first->Product[key.second]->CName] += grams;
  for (auto& l : deferred_)
    if (l.chem) g[l.chem->CName] += l.grams;
  return g;
}

double Reacter::heldOf(const Reaction& r, size_t product) {
  // Uses find, so asking about a product does not create an empty entry for it.
  auto it = held_.find({&r, product});
  return it == held_.end() ? 0 : it->second;
}

// --- detections ---

void Reacter::DetectMassReaction(Mass& a, Mass& b) {
  // A lump already used up in this world step may still be listed in a contact.
  if (!a.chem || !b.chem || !a.Life || !b.Life) return;
  const Reaction* r = Database::GetMassReaction(Database::GetMassKey(a.chem, b.chem));
  if (!r || !ConPasser::TestMassMass(*r, a, b)) return;
  show(*r);
  const double sp = r->reactionSpeed * shaking() * blending();
  const bool aFirst = a.chem->CName.compare(b.chem->CName) <= 0;
  Mass& first = aFirst ? a : b;
  Mass& second = aFirst ? b : a;
  const double e = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp),
                                       {first.getMass(), second.getMass()}, {lumpLeast(), lumpLeast()});
  // Two lumps warm (or chill) each other, or the liquid they lie in.
  if (r->Rek != 0) {
    const double plain = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp),
                                             {first.getMass(), second.getMass()}, {});
    const double heat = checkHeat(*r, sp, plain);
    if (inLiquid(a) && labLiquid()) {
      labLiquid()->addThermal(heat);
    } else {
      a.addThermal(heat / 2);
      b.addThermal(heat / 2);
    }
  }
  if (!(rnd() < sp)) return;
  if (!(e > 0)) return;
  place(*r, e, Meet::MassMass, &a);
  const double lossA = ReactionStep::reactantGrams(*r, aFirst ? 0 : 1) * e;
  const double lossB = ReactionStep::reactantGrams(*r, aFirst ? 1 : 0) * e;
  auto keepA = a.shared_from_this(), keepB = b.shared_from_this();
  DoEffect(shrink(a, lossA).get(), *r);
  DoEffect(shrink(b, lossB).get(), *r);
}

void Reacter::DetectSingleMassReaction(Mass& a) {
  if (!a.chem) return;
  const Reaction* r = Database::GetMassReaction(a.chem->CName);
  if (!r || !ConPasser::TestMass(*r, a)) return;
  const double sp = r->reactionSpeed / 10 * shaking() * blending();
  show(*r);
  if (!(rnd() < sp)) return;
  const double g = ReactionStep::reactantGrams(*r, 0), mass = a.getMass();
  auto keep = a.shared_from_this();
  // The lump breaks in three quarter-size pieces; the quarter that goes is what reacts.
  // Pieces too small to stay would vanish, so then the whole lump reacts.
  const bool whole = mass / 4 <= lumpLeast();
  // A lump of 4 g reacts with 1 g; if reactant 0 weighs 2 g per unit, the extent is 0.5.
  if (g > 0) place(*r, (whole ? mass : mass / 4) / g, Meet::Single, &a);
  if (whole) {
    // The effect needs the lump's picture and body, so it has to run before Destroy.
    DoEffect(&a, *r);
    a.Destroy();
    return;
  }
  // Three pieces of size 1.5 / 3 = 0.5 hold a quarter of the mass each, so three quarters remain.
  DoEffect(a.Split(3, 1.5).get(), *r);
}

void Reacter::DetectMassLiquidReaction(Mass& a) {
  Liquid* liq = labLiquid();
  if (!liq || !a.chem) return;
  auto keep = a.shared_from_this();
  const ChemList entries = liq->chemList;  // a step may use an entry up
  for (const auto& c : entries) {
    if (!c || !c->chem) continue;
    const Reaction* r = Database::GetMassReaction(a.chem->CName + "_" + c->chem->CName);
    if (!r || !ConPasser::TestMassLiquid(*r, a, *c)) continue;
    show(*r);
    const double sp = r->reactionSpeed / 10 * shaking() * dev() * blending();
    const double e = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {a.getMass(), c->mass},
                                         {lumpLeast(), Macro::MIN_LIQUID_MASS});
    // Checks give the heat of an ordinary step; a last step that takes a crumb whole
    // gives the rest of its heat when it happens.
    const double plain = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {a.getMass(), c->mass}, {});
    if (r->Rek != 0) liq->addThermal(checkHeat(*r, 2 * sp, plain));
    DoEffect(&a, *r);
    DoLiquidEffect(*r);
    for (const Chem* p : r->Product)
      if (p && State::GetState(p) == 3) {
        liq->addBubble(a.x, a.y, 3);
        break;
      }
    if (rnd() < 2 * sp) {
      if (!(e > 0)) continue;
      place(*r, e, Meet::MassLiquid, &a);
      if (r->Rek != 0 && e > plain) liq->addHeatLater(r->Rek * 1000 * (e - plain));
      DoEffect(shrink(a, ReactionStep::reactantGrams(*r, 0) * e).get(), *r);
      c->addMass(-ReactionStep::reactantGrams(*r, 1) * e);
    }
  }
}

void Reacter::DetectMassGasReaction(Mass& a) {
  Gas* gas = labGas();
  if (!gas || !a.chem) return;
  auto keep = a.shared_from_this();
  const Gas::GasList gases = gas->chemList;
  for (const auto& g : gases) {
    if (!g || !g->chem) continue;
    const Reaction* r = Database::GetMassReaction(a.chem->CName + "_" + g->chem->CName);
    if (!r || !ConPasser::TestMassGas(*r, a, *g)) continue;
    show(*r);
    const double sp = r->reactionSpeed / 15 * shaking() * dev() * blending();
    const double avail = g->isAir() ? ReactionStep::kUnlimited : g->getMass();
    const double e = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {a.getMass(), avail},
                                         {lumpLeast(), Macro::MIN_GAS_MASS});
    const double plain = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {a.getMass(), avail}, {});
    if (r->Rek != 0) a.addThermal(checkHeat(*r, sp, plain));
    if (rnd() < sp) {
      if (!(e > 0)) continue;
      place(*r, e, Meet::MassGas, &a);
      // Air never runs out; any other gas gives what it made.
      takeGas(*g, ReactionStep::reactantGrams(*r, 1) * e);
      DoEffect(shrink(a, ReactionStep::reactantGrams(*r, 0) * e).get(), *r);
    } else {
      DoEffect(&a, *r);
    }
  }
}

void Reacter::DetectLiquidLiquidReaction() {
  Liquid* liq = labLiquid();
  if (!liq) return;
  ChemList& list = liq->chemList;  // walked as it now is: steps may use entries up
  for (size_t i = 0; i < list.size(); ++i) {
    const LiquidMassPtr a = list[i];
    if (!a || !a->chem) continue;
    for (size_t j = 0; j < list.size() && a->Life; ++j) {
      const LiquidMassPtr b = list[j];
      if (!b || !b->chem) continue;
      if (b->chem->CName == a->chem->CName) break;  // at the latest at a itself
      if (!b->Life) continue;
      const Reaction* r = Database::GetMassReaction(Database::GetMassKey(a->chem, b->chem));
      if (!r) continue;
      const bool aFirst = a->chem->CName.compare(b->chem->CName) <= 0;
      const LiquidMassPtr x = aFirst ? a : b;
      const LiquidMassPtr y = aFirst ? b : a;
      if (!ConPasser::TestLiquidLiquid(*r, *x, *y)) continue;
      show(*r);
      const double sp = r->reactionSpeed / 2 * shaking() * dev() * blending();
      const double e = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {x->mass, y->mass},
                                           {Macro::MIN_LIQUID_MASS, Macro::MIN_LIQUID_MASS});
      const double plain = ReactionStep::limit(*r, ReactionStep::extentFor(*r, sp), {x->mass, y->mass}, {});
      if (r->Rek != 0) liq->addThermal(checkHeat(*r, sp, plain));
      DoLiquidEffect(*r);
      if (rnd() < sp) {
        if (!(e > 0)) continue;
        place(*r, e, Meet::LiquidLiquid, nullptr);
        if (r->Rek != 0 && e > plain) liq->addHeatLater(r->Rek * 1000 * (e - plain));
        x->addMass(-ReactionStep::reactantGrams(*r, 0) * e);
        y->addMass(-ReactionStep::reactantGrams(*r, 1) * e);
      }
    }
  }
}

void Reacter::DetectGasGasReaction() {
  Gas* gas = labGas();
  if (!gas) return;
  Gas::GasList& list = gas->chemList;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::shared_ptr<GasMass> a = list[i];
    if (!a || !a->chem) continue;
    for (size_t j = 0; j < list.size() && a->Life; ++j) {
      const std::shared_ptr<GasMass> b = list[j];
      if (!b || !b->chem) continue;
      if (b->chem->CName == a->chem->CName) break;
      if (!b->Life) continue;
      const Reaction* r = Database::GetMassReaction(Database::GetMassKey(a->chem, b->chem));
      if (!r || !ConPasser::formIs(*r, 0, 3) || !ConPasser::formIs(*r, 1, 3)) continue;
      show(*r);
      const double sp = r->reactionSpeed / 2 * shaking() * blending();
      // The flame takes all of the gas that limits; the other keeps what is left over.
      const bool aFirst = a->chem->CName.compare(b->chem->CName) <= 0;
      const std::shared_ptr<GasMass> x = aFirst ? a : b, y = aFirst ? b : a;
      auto avail = [](const GasMass& g) { return g.isAir() ? ReactionStep::kUnlimited : g.getMass(); };
      const double e = ReactionStep::limit(*r, ReactionStep::kUnlimited, {avail(*x), avail(*y)},
                                           {Macro::MIN_GAS_MASS, Macro::MIN_GAS_MASS});
      if (e == ReactionStep::kUnlimited) continue;
      if (r->Rek != 0 && labLiquid()) labLiquid()->addThermal(checkHeat(*r, sp, e));
      if (rnd() < sp) {
        if (!(e > 0)) continue;
        place(*r, e, Meet::GasGas, nullptr);
        takeGas(*x, ReactionStep::reactantGrams(*r, 0) * e);
        takeGas(*y, ReactionStep::reactantGrams(*r, 1) * e);
        DoGasEffect(*r, e);
      }
    }
  }
}

// --- effects ---

void Reacter::push(Mass& lump, b2Vec2 at, double radius, double force) {
  // A lump's own world takes precedence over the shared one; with neither, nothing is pushed.
  Solid* w = lump.world ? lump.world : World;
  if (w) w->physExplosion(at, radius, force);
}

void Reacter::DoEffect(Mass* lump, const Reaction& r) {
  if (!lump) return;
  lump->Reacting = &r;
  Effect* e = lump->movEffect.get();
  if (!e) return;
  const std::string& k = r.Effect;
  const uint32_t color = colorOf(r);
  const bool hasBody = lump->body && !lump->body->gone();
  const b2Vec2 at = hasBody ? lump->body->GetPosition() : b2Vec2(0, 0);
  const double mass = lump->getMass();
  auto offset = [&](double dx, double dy) {
    return b2Vec2(at.x + static_cast<float>(dx), at.y + static_cast<float>(dy));
  };
  Liquid* liq = labLiquid();
  if (k == "IGNITE2") {
    if (e->idle()) {
      e->tintBy(color, 0.9);
      e->setScale(1.5 + 0.3 * rnd());
      e->gotoAndPlay("LargeBurn");
      SoundBot::stream(kBurn, 0.5);
    } else if (e->currentFrame() == Effect::kLargeLoopEnd) {
      e->tintBy(color, 0.9);
      e->setScale(1.5 + 0.3 * rnd());
      e->gotoAndPlay(Effect::kLargeLoop);
      SoundBot::stream(kBurn, 0.5);
    }
  } else if (k == "IGNITE3") {
    if (hasBody) push(*lump, at, 10, std::min(1 + 2 * rnd(), POWER_MAX));
    if (e->idle()) {
      e->tintBy(color, 0.9);
      e->setScale(1.5 + 0.3 * rnd());
      e->gotoAndPlay("BigExplosion");
      SoundBot::stream(kBurn, 0.3);
    }
  } else if (k == "BUBBLE") {
    if (liq) liq->addBubble(lump->x, lump->y, 2, true);
    if (inLiquid(*lump)) {
      const double rate = GasRate::lumpInLiquid(r);
      Fizz::gas(rate);
      if (liq) ReactionLooks::fizzing(*liq, *lump, rate);
    }
  } else if (k == "BURN0") {
    if (e->idle()) {
      e->tintBy(color, 0.9, 0.1);
      e->setScale(0.5 + 0.2 * rnd());
      e->gotoAndPlay("SmallBurn");
    } else if (e->currentFrame() == Effect::kSmallLoopEnd) {
      e->tintBy(color, 0.9, 0.1);
      e->gotoAndPlay(Effect::kSmallLoop);
    }
  } else if (k == "BURN1") {
    const bool wet = inLiquid(*lump);
    if (wet) {
      if (hasBody) push(*lump, offset(2 * rnd() - 1, 0), 10, std::min((1 + 3 * rnd()) * mass, POWER_MAX));
      if (liq) liq->addBubble(lump->x, lump->y, 1);
      Fizz::gas(GasRate::lumpInLiquid(r));  // the hiss of the metal on the water
    }
    // On the water a metal darting about burns faintly; a large piece, or one held
    // still against the wall, burns with a bright flame of its colour.
    const bool onWater = liq && Skater::skates(*lump, *liq);
    const double s = onWater ? ReactionLooks::alkaliFlame(*lump) : -1;
    const double opacity = s >= 0 ? 0.2 + 0.75 * s : 0.5;
    e->y = s >= 0 ? -0.35 * lump->uw : 0;  // the flame stands on the bead, not over it
    if (e->idle()) {
      e->tintBy(color, 0.9, opacity);
      e->setScale(s >= 0 ? 0.6 + 1.6 * s + 0.2 * rnd() : 0.5 + 0.2 * rnd());
      e->gotoAndPlay("SmallBurn");
    } else if (e->currentFrame() == Effect::kSmallLoopEnd) {
      e->tintBy(color, 0.9, opacity);
      if (s >= 0) e->setScale(0.6 + 1.6 * s + 0.2 * rnd());
      e->gotoAndPlay(Effect::kSmallLoop);
    }
    if (s > 0.4 && lab_) ReactionLooks::flameLight(*lab_, std::static_pointer_cast<Mass>(lump->shared_from_this()), color, s);
  } else if (k == "BURN2" || k == "BURN3") {
    const bool three = k == "BURN3";
    if (inLiquid(*lump)) {
      const double dy = three ? 2 * rnd() : 2;
      if (hasBody) push(*lump, offset(4 * rnd() - 2, dy), 30, std::min((9 + 10 * rnd()) * mass, POWER_MAX));
      if (lump->speed > 20 && liq) liq->addDropLiquid(lump->x, lump->y + 10, (lump->speed - 20) / 10, 0);
    }
    if (three) {
      if (rnd() < 0.002) {
        if (hasBody) push(*lump, offset(0, 15), 150, 80 * mass);
        e->gotoAndPlay("BigExplosion");
        if (!lab_ || ReactionLooks::lumpBlast(*lab_, *lump, r, 80 * mass)) explosionSound();
      }
      if (rnd() < 0.3) {
        makeSmoke(lump->x, lump->y, r);
        makeSpark(lump->x, lump->y, r);
      }
      if (ReactionLooks::burnsWhite(color) && lab_)
        ReactionLooks::flare(*lab_, std::static_pointer_cast<Mass>(lump->shared_from_this()), r);
    }
    // Potassium on the water bursts into a tall flame of its colour, lighting the water.
    const bool burst = !three && liq && Skater::skates(*lump, *liq);
    e->y = burst ? -0.35 * lump->uw : 0;
    if (burst && lab_) {
      ReactionLooks::flameLight(*lab_, std::static_pointer_cast<Mass>(lump->shared_from_this()), color, 0.9);
      if (rnd() < 0.15) makeSpark(lump->x, lump->y, r);
    }
    const int loopEnd = three ? Effect::kLargeLoopEnd : Effect::kSmallLoopEnd;
    // A flame lit by the water's own reaction burns bright: its colour paled toward white.
    const uint32_t flameColor = burst ? paler(color, 0.35) : color;
    if (e->idle()) {
      e->tintBy(flameColor, 0.9);
      // Magnesium's white flame is the largest of all.
      const double big = ReactionLooks::burnsWhite(color) ? 1.35 : 1;
      e->setScale(three ? (3.5 + 0.5 * rnd()) * big : burst ? 2.6 + 0.6 * rnd() : 1 + 0.3 * rnd());
      // It bursts into flame: straight into the steady part, no slow kindling.
      if (burst) e->gotoAndPlay(Effect::kSmallLoop);
      else e->gotoAndPlay(three ? "LargeBurn" : "SmallBurn");
      SoundBot::stream(kBurn, 0.3);
    } else if (e->currentFrame() == loopEnd) {
      e->tintBy(flameColor, 0.9);
      if (burst) e->setScale(2.6 + 0.6 * rnd());
      e->gotoAndPlay(three ? Effect::kLargeLoop : Effect::kSmallLoop);
      SoundBot::stream(kBurn, 0.3);
    }
  } else if (k == "EXPLODE3") {
    const double power = (1 + 3 * rnd()) * mass * 100;
    if (liq) liq->addDropLiquid(lump->x, lump->y + 50, power / 10, 0);
    e->setScale(2 + 0.5 * rnd());
    e->gotoAndPlay("BigExplosion");
    // Heard once however many checks it goes off in.
    if (!lab_ || ReactionLooks::lumpBlast(*lab_, *lump, r, power)) explosionSound();
    if (hasBody) push(*lump, offset(0, 15), 150, power);
  }
}

void Reacter::DoLiquidEffect(const Reaction& r) {
  Liquid* liq = labLiquid();
  if (!liq) return;
  const double s = surfaceY(*liq), h = liq->getLiquidY();
  // A lump's own bubbling is heard from its effect; a lump's BUBBLE3 and the
  // liquid's own reactions are heard from here.
  const bool lump = ConPasser::formIs(r, 0, 1) || ConPasser::formIs(r, 1, 1);
  if (r.Effect == "BUBBLE3" || (r.Effect == "BUBBLE" && !lump))
    Fizz::gas(lump ? GasRate::lumpInLiquid(r) : GasRate::inLiquid(r));
  if (r.Effect == "BUBBLE") {
    const double n = std::round(5 * rnd());
    const double x = rnd() * Window::W, y = s + rnd() * h;
    liq->addBubble(x, y, n);
  } else if (r.Effect == "BUBBLE3") {
    const double x = rnd() * Window::W, y = s + rnd() * h;
    liq->addBubble(x, y, 1);
    if (liq->getTinter()) {
      const double ax = rnd() * Window::W, ay = s + 40 * rnd();
      liq->addBubble(ax, ay, 1, true);
    }
  }
}

void Reacter::DoGasEffect(const Reaction& r, double extent) {
  if (r.Effect != "EXPLODE3") return;
  Effect* clip = lab_ ? lab_->gasEffect.get() : nullptr;
  if (clip && !clip->idle()) return;
  if (World)
    World->physExplosion(b2Vec2(static_cast<float>(Solid::toWorld(Window::getWidth(50))),
                                static_cast<float>(Solid::toWorld(Window::getHeight(95)))),
                         150, 300);
  if (Liquid* liq = labLiquid()) {
    const double x = rnd() * Window::W;
    liq->addDropLiquid(x, surfaceY(*liq), 50, 0);
  }
  // The blast and its sound follow the gas that burnt: one portion of hydrogen
  // booms, a whiff made by a reaction pops.
  const double size = std::sqrt(std::max(extent, 0.0) / 2.5);
  if (clip) {
    clip->x = Window::getWidth(50);
    clip->y = Window::getHeight(50);
    clip->setScale((2 + 0.5 * rnd()) * std::clamp(size, 0.3, 2.5));
    clip->gotoAndPlay("BigExplosion");
  }
  if (lab_) ReactionLooks::gasBlast(*lab_, r, extent);
  SoundBot::play("Au_Explosion_gas", std::clamp(0.45 + 0.35 * size, 0.45, 1.0));
  if (extent > 6) SoundBot::play(extent > 10 ? "Au_Explosion_large" : "Au_Explosion_medium", 1);
}

// Gives the frame at which a lump's clip can carry on an existing flame. Returning the loop's end
// frame means the next DoEffect sends it straight into the loop without the lighting-up part;
// effects not listed start idle at 1.
int Reacter::getStartFrame(const Mass& lump) {
  const std::string k = lump.Reacting ? lump.Reacting->Effect : std::string();
  if (k == "IGNITE2" || k == "BURN3") return Effect::kLargeLoopEnd;
  if (k == "BURN1" || k == "BURN2") return Effect::kSmallLoopEnd;
  return 1;
}

void Reacter::explosionSound() {
  // One draw picks both vibration and sound, so their strengths match: 30 % small, 30 % medium, 40
  // % large.
  const double p = rnd();
  if (p < 0.3) {
    Viber::Vib(1);
    SoundBot::play("Au_Explosion_small", 1);
  } else if (p < 0.6) {
    Viber::Vib(2);
    SoundBot::play("Au_Explosion_medium", 1);
  } else {
    Viber::Vib(3);
    SoundBot::play("Au_Explosion_large", 1);
  }
}

void Reacter::makeSmoke(double x, double y, const Reaction& r) {
  if (!lab_ || !lab_->EffectPlaceUp) return;
  // Counted with the liquid's own fumes; make takes a place or returns null at the cap.
  Smoke::make(lab_->MainLiquid, *lab_->EffectPlaceUp, x, y, r.reactionSpeed, colorOf(r), 0.3);
}

void Reacter::makeSpark(double x, double y, const Reaction& r) {
  if (!lab_ || !lab_->EffectPlaceUp) return;
  Spark::make(*lab_->EffectPlaceUp, x, y, colorOf(r), 0.8);
}

}  // namespace mixora
