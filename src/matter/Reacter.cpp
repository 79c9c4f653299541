#include "matter/Reacter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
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
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Smoke.h"
#include "matter/Solid.h"
#include "matter/Spark.h"
#include "sound/SoundBot.h"
#include "tools/Blender.h"

namespace mixora {

Solid* Reacter::World = nullptr;
std::function<void(const Reaction&)> Reacter::showReaction;
std::function<double()> Reacter::random;

namespace {
constexpr const char* kBurn = "Au_Burn_small";

double mod(const Reaction& r, size_t i) { return i < r.Modulus.size() ? r.Modulus[i] : 0; }
uint32_t colorOf(const Reaction& r) { return static_cast<uint32_t>(r.EffectColor); }
// Surface centre on the screen and its height above the floor.
double surfaceY(const Liquid& l) { return Window::getY(l.getLiquidY()); }
bool inLiquid(const Mass& m) {
  const Liquid* l = main::MainLiquid.get();
  return l && l->realVolume > 0 && l->hitTestDrop(m.x, m.y);
}
// The piece that remains after losing `loss` of the lump's mass (the lump itself,
// destroyed, when nothing remains).
std::shared_ptr<Mass> shrink(Mass& m, double loss) {
  const double mass = m.getMass();
  return m.Split(1, mass > 0 ? 1 - loss / mass : 0);
}
}  // namespace

void Reacter::reset() {
  World = nullptr;
  showReaction = nullptr;
  random = nullptr;
}

double Reacter::rnd() { return random ? random() : engine::Random::next(); }
double Reacter::shaking() { return Ameter::shaking; }
double Reacter::blending() { return main::MainBlender ? main::MainBlender->blending : 1; }
double Reacter::dev() { return Window::getDev(); }

void Reacter::show(const Reaction& r) {
  if (showReaction) showReaction(r);
}

void Reacter::init(Solid& world) {
  World = &world;
  world.onMassContact = [](Mass& a, Mass& b) { DetectMassReaction(a, b); };
}

void Reacter::update() { DetectLiquidLiquidReaction(); }

// --- products ---

void Reacter::place(const Reaction& r, double sp, Meet m, const Mass* lump) {
  Liquid* liq = main::MainLiquid.get();
  Gas* gas = main::MainGas.get();
  const size_t first = r.Reactant.size();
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
    const double amount = m == Meet::LiquidLiquid ? 2 * sp : mod(r, first + i) * sp;
    if (m != Meet::MassMass && p->Solubility > 0 && liq && liq->getWater()) {
      liq->addSoloVolume(amount, p);
      if (m == Meet::MassLiquid) {
        bubbles(2);
        clouds(p, 1);
      } else if (m == Meet::MassGas) {
        bubbles(2);
        clouds(p, std::round(lumpMass));
      }
      continue;
    }
    if (m == Meet::GasGas) {
      if (gas) gas->addGas(p, amount);
      if (Window::stage) makeSmoke(Window::stage->pointerX(), Window::stage->pointerY(), r);
      continue;
    }
    const bool water = p->CName == "H2O";
    switch (State::GetState(p)) {
      case 1:  // solid
        switch (m) {
          case Meet::Single: main::produceMass(p, lx, ly, amount); break;
          case Meet::MassLiquid:
            bubbles(2);
            clouds(p, 1);
            main::produceMass(p, lx + 20 - 40 * rnd(), ly + 20 - 5 * rnd(), amount, 0, true);
            break;
          case Meet::MassGas:
            bubbles(2);
            clouds(p, std::round(2 * lumpMass));
            main::produceMass(p, lx + 20 - 40 * rnd(), ly + 20 - 5 * rnd(), amount);
            break;
          case Meet::LiquidLiquid: {
            const double h = liq ? liq->getLiquidY() : 0, s = liq ? surfaceY(*liq) : Window::H;
            const double a = sp >= 5 ? amount * (1 + rnd()) : amount;
            const double px = rnd() * Window::W, py = s + rnd() * 0.5 * h;
            main::produceMass(p, px, py, a, 0, true);
            break;
          }
          default: break;  // two lumps make no solid
        }
        break;
      case 2:  // liquid
        if (!liq) break;
        if (m == Meet::MassGas) {
          liq->addVolume(amount, p);
          bubbles(2);
        } else {
          const bool fifth = water && m != Meet::MassMass;
          liq->addVolume(fifth ? 0.2 * amount : amount, p);
        }
        break;
      default:  // gas
        if (m != Meet::MassGas && gas) gas->addGas(p, amount);
        break;
    }
  }
}

// --- detections ---

void Reacter::DetectMassReaction(Mass& a, Mass& b) {
  // A lump already used up in this world step may still be listed in a contact.
  if (!a.chem || !b.chem || !a.Life || !b.Life) return;
  const Reaction* r = Database::GetMassReaction(Database::GetMassKey(a.chem, b.chem));
  if (!r || !ConPasser::TestMassMass(*r, a, b)) return;
  show(*r);
  const double sp = r->reactionSpeed * shaking() * blending();
  if (!(rnd() < sp)) return;
  place(*r, sp, Meet::MassMass, &a);
  const bool aFirst = a.chem->CName.compare(b.chem->CName) <= 0;
  const double lossA = mod(*r, aFirst ? 0 : 1) * sp, lossB = mod(*r, aFirst ? 1 : 0) * sp;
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
  place(*r, sp, Meet::Single, &a);
  auto keep = a.shared_from_this();
  DoEffect(a.Split(3, 1.5).get(), *r);
}

void Reacter::DetectMassLiquidReaction(Mass& a) {
  Liquid* liq = main::MainLiquid.get();
  if (!liq || !a.chem) return;
  auto keep = a.shared_from_this();
  const ChemList entries = liq->chemList;  // a step may use an entry up
  for (const auto& c : entries) {
    if (!c || !c->chem) continue;
    const Reaction* r = Database::GetMassReaction(a.chem->CName + "_" + c->chem->CName);
    if (!r || !ConPasser::TestMassLiquid(*r, a, *c)) continue;
    if (r->Rek != 0) liq->addThermal(r->Rek * r->reactionSpeed / 10);
    show(*r);
    const double sp = r->reactionSpeed / 10 * shaking() * dev() * blending();
    DoEffect(&a, *r);
    DoLiquidEffect(*r);
    for (const Chem* p : r->Product)
      if (p && State::GetState(p) == 3) {
        liq->addBubble(a.x, a.y, 3);
        break;
      }
    if (rnd() < 2 * sp) {
      place(*r, sp, Meet::MassLiquid, &a);
      DoEffect(shrink(a, mod(*r, 0) * sp).get(), *r);
      c->addMass(-mod(*r, 1) * sp);
    }
  }
}

void Reacter::DetectMassGasReaction(Mass& a) {
  Gas* gas = main::MainGas.get();
  if (!gas || !a.chem) return;
  auto keep = a.shared_from_this();
  const Gas::GasList gases = gas->chemList;
  for (const auto& g : gases) {
    if (!g || !g->chem) continue;
    const Reaction* r = Database::GetMassReaction(a.chem->CName + "_" + g->chem->CName);
    if (!r || !ConPasser::TestMassGas(*r, a, *g)) continue;
    if (r->Rek != 0) a.addThermal(r->Rek * r->reactionSpeed / 5);
    show(*r);
    const double sp = r->reactionSpeed / 15 * shaking() * dev() * blending();
    if (rnd() < sp) {
      place(*r, sp, Meet::MassGas, &a);
      DoEffect(shrink(a, mod(*r, 0) * sp).get(), *r);
    } else {
      DoEffect(&a, *r);
    }
  }
}

void Reacter::DetectLiquidLiquidReaction() {
  Liquid* liq = main::MainLiquid.get();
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
      LiquidMass& x = aFirst ? *a : *b;
      LiquidMass& y = aFirst ? *b : *a;
      if (!ConPasser::TestLiquidLiquid(*r, x, y)) continue;
      if (r->Rek != 0) liq->addThermal(r->Rek);
      show(*r);
      const double sp = r->reactionSpeed / 2 * shaking() * dev() * blending();
      DoLiquidEffect(*r);
      if (rnd() < sp) {
        place(*r, sp, Meet::LiquidLiquid, nullptr);
        x.addMass(-mod(*r, 0) * sp);
        y.addMass(-mod(*r, 1) * sp);
      }
    }
  }
}

void Reacter::DetectGasGasReaction() {
  Gas* gas = main::MainGas.get();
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
      if (r->Rek != 0 && main::MainLiquid) main::MainLiquid->addThermal(r->Rek);
      show(*r);
      const double sp = r->reactionSpeed / 2 * shaking() * blending();
      if (rnd() < sp) {
        place(*r, sp, Meet::GasGas, nullptr);
        a->setMass(0);
        b->setMass(0);
        DoGasEffect(*r);
      }
    }
  }
}

// --- effects ---

void Reacter::push(Mass& lump, b2Vec2 at, double radius, double force) {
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
  Liquid* liq = main::MainLiquid.get();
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
    SoundBot::stream(kBurn, 0.01);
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
    if (inLiquid(*lump)) {
      if (hasBody) push(*lump, offset(2 * rnd() - 1, 0), 10, std::min((1 + 3 * rnd()) * mass, POWER_MAX));
      if (liq) liq->addBubble(lump->x, lump->y, 1);
    }
    if (e->idle()) {
      e->tintBy(color, 0.9, 0.5);
      e->setScale(0.5 + 0.2 * rnd());
      e->gotoAndPlay("SmallBurn");
      SoundBot::stream(kBurn, 0.01);
    } else if (e->currentFrame() == Effect::kSmallLoopEnd) {
      e->tintBy(color, 0.9, 0.5);
      e->gotoAndPlay(Effect::kSmallLoop);
      SoundBot::stream(kBurn, 0.01);
    }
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
        explosionSound();
        e->gotoAndPlay("BigExplosion");
      }
      if (rnd() < 0.3) {
        makeSmoke(lump->x, lump->y, r);
        makeSpark(lump->x, lump->y, r);
      }
    }
    const int loopEnd = three ? Effect::kLargeLoopEnd : Effect::kSmallLoopEnd;
    if (e->idle()) {
      e->tintBy(color, 0.9);
      e->setScale(three ? 3.5 + 0.5 * rnd() : 1 + 0.3 * rnd());
      e->gotoAndPlay(three ? "LargeBurn" : "SmallBurn");
      SoundBot::stream(kBurn, 0.3);
    } else if (e->currentFrame() == loopEnd) {
      e->tintBy(color, 0.9);
      e->gotoAndPlay(three ? Effect::kLargeLoop : Effect::kSmallLoop);
      SoundBot::stream(kBurn, 0.3);
    }
  } else if (k == "EXPLODE3") {
    const double power = (1 + 3 * rnd()) * mass * 100;
    if (liq) liq->addDropLiquid(lump->x, lump->y + 50, power / 10, 0);
    e->setScale(2 + 0.5 * rnd());
    e->gotoAndPlay("BigExplosion");
    explosionSound();
    if (hasBody) push(*lump, offset(0, 15), 150, power);
  }
}

void Reacter::DoLiquidEffect(const Reaction& r) {
  Liquid* liq = main::MainLiquid.get();
  if (!liq) return;
  const double s = surfaceY(*liq), h = liq->getLiquidY();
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

void Reacter::DoGasEffect(const Reaction& r) {
  if (r.Effect != "EXPLODE3") return;
  Effect* clip = main::gasEffect.get();
  if (clip && !clip->idle()) return;
  if (World)
    World->physExplosion(b2Vec2(static_cast<float>(Solid::toWorld(Window::getWidth(50))),
                                static_cast<float>(Solid::toWorld(Window::getHeight(95)))),
                         150, 300);
  if (Liquid* liq = main::MainLiquid.get()) {
    const double x = rnd() * Window::W;
    liq->addDropLiquid(x, surfaceY(*liq), 50, 0);
  }
  if (clip) {
    clip->x = Window::getWidth(50);
    clip->y = Window::getHeight(50);
    clip->setScale(2 + 0.5 * rnd());
    clip->gotoAndPlay("BigExplosion");
  }
  SoundBot::play("Au_Explosion_gas", 1);
}

int Reacter::getStartFrame(const Mass& lump) {
  const std::string k = lump.Reacting ? lump.Reacting->Effect : std::string();
  if (k == "IGNITE2" || k == "BURN3") return Effect::kLargeLoopEnd;
  if (k == "BURN1" || k == "BURN2") return Effect::kSmallLoopEnd;
  return 1;
}

void Reacter::explosionSound() {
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
  if (!main::EffectPlaceUp) return;
  // Counted with the liquid's own fumes; make takes a place or returns null at the cap.
  Smoke::make(main::MainLiquid, *main::EffectPlaceUp, x, y, r.reactionSpeed, colorOf(r), 0.3);
}

void Reacter::makeSpark(double x, double y, const Reaction& r) {
  if (!main::EffectPlaceUp) return;
  Spark::make(*main::EffectPlaceUp, x, y, colorOf(r), 0.8);
}

}  // namespace mixora
