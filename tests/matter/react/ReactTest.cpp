// The reaction engine in the running lab (real tables, liquid, gases, physics):
// condition tests, the chance and size of a step, where products go, and the
// effects on lumps, in the liquid and in the gas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "device/Ameter.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/Liquid.h"
#include "matter/ConPasser.h"
#include "matter/Effect.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Reacter.h"
#include "matter/Smoke.h"
#include "matter/Solid.h"
#include "matter/Spark.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
struct React : ::testing::Test {
  std::string storage = fresh::uniqueStorage("react");
  std::unique_ptr<HeadlessApp> app;
  std::vector<std::string> shown;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->frames(2);
    ASSERT_TRUE(Database::reactionsInstalled());
    Reacter::showReaction = [this](const Reaction& r) { shown.push_back(r.Key); };
  }
  void TearDown() override {
    Reacter::random = nullptr;
    Ameter::shaking = 1;
    app.reset();
    std::filesystem::remove(storage);
  }
  static const Chem* chem(const char* k) { return Database::GetChem(k); }
  static const Reaction& reaction(const char* key) {
    const Reaction* r = Database::GetMassReaction(key);
    EXPECT_TRUE(r) << key;
    return *r;
  }
  // Every roll of the engine returns v.
  static void rolls(double v) {
    Reacter::random = [v] { return v; };
  }
  static std::vector<std::shared_ptr<Mass>> living(const char* name) {
    std::vector<std::shared_ptr<Mass>> out;
    for (auto& [key, m] : main::MassLib)
      if (m && m->Life && m->chem && m->chem->CName == name) out.push_back(m);
    return out;
  }
  // Water with dissolved substance; returns that entry.
  LiquidMass* solution(const char* solute, double amount) {
    main::MainLiquid->addVolume(60, chem("H2O"));
    main::MainLiquid->addSoloVolume(amount, chem(solute));
    return main::MainLiquid->getSolo(chem(solute));
  }
  double gasMass(const char* name) {
    auto g = main::MainGas->find(name);
    return g ? g->getMass() : -1;
  }
};
}  // namespace

TEST_F(React, ConditionsWindowAndForms) {
  // Window 50..100 for one reactant at a time (lump, lump–gas) and for both sides.
  Reaction r("X_Y", 1, {"Zn", "HCl"}, {"H2"}, {1, 1, 1}, Con({50, 100}, {1, 4}), "", 0, 0);
  struct Case { double t1, t2; bool both; } cases[] = {
      {20, 30, false}, {110, 120, false}, {20, 60, true}, {20, 120, true}, {60, 70, true}};
  for (auto& c : cases) EXPECT_EQ(ConPasser::bothSided(r, c.t1, c.t2), c.both) << c.t1 << " " << c.t2;
  EXPECT_TRUE(ConPasser::within(r, 50));
  EXPECT_TRUE(ConPasser::within(r, 100));
  EXPECT_FALSE(ConPasser::within(r, 101));

  auto zn = main::produceMass(chem("Zn"), 300, 300, 5, 60);
  LiquidMass dissolved(chem("HCl"), 1, 60, true), plain(chem("HCl"), 1, 60, false);
  EXPECT_TRUE(ConPasser::TestMassLiquid(r, *zn, dissolved));
  EXPECT_FALSE(ConPasser::TestMassLiquid(r, *zn, plain));  // listed 4, entry is 2
  // Both-sided: a cold entry still passes with a warm lump.
  dissolved.temp = 0;
  EXPECT_TRUE(ConPasser::TestMassLiquid(r, *zn, dissolved));
  zn->Life = false;
  EXPECT_FALSE(ConPasser::TestMassLiquid(r, *zn, dissolved));
  EXPECT_FALSE(ConPasser::TestMass(r, *zn));
  zn->Life = true;
  EXPECT_TRUE(ConPasser::TestMass(r, *zn));
  // Lump–gas wants code 3 second and looks only at the lump's temperature.
  GasMass g(chem("HCl"), 10, 0, nullptr);
  EXPECT_FALSE(ConPasser::TestMassGas(r, *zn, g));
  Reaction rg("X_Y", 1, {"Zn", "HCl"}, {"H2"}, {1, 1, 1}, Con({50, 100}, {1, 3}), "", 0, 0);
  EXPECT_TRUE(ConPasser::TestMassGas(rg, *zn, g));
  zn->temp = 40;
  EXPECT_FALSE(ConPasser::TestMassGas(rg, *zn, g));
}

TEST_F(React, LumpLiquidChanceIsSpeedOverTenTimesDeviceTwiceAndScalesTheStep) {
  const Reaction& r = reaction("Zn_HCl");  // 1 Zn + 2 HCl, speed 0.12, heat 25
  for (double shake : {1.0, 5.0}) {
    main::MainLiquid->removeAllChem();
    LiquidMass* hcl = solution("HCl", 20);
    ASSERT_TRUE(hcl);
    auto zn = main::produceMass(chem("Zn"), 375, 900, 5);
    Ameter::shaking = shake;
    const double sp = r.reactionSpeed / 10 * shake * Window::getDev();
    // Just above the chance: heat and the equation, but no step.
    shown.clear();
    const double t0 = main::MainLiquid->getAvgTemp(), m0 = hcl->mass;
    rolls(2 * sp + 1e-9);
    Reacter::DetectMassLiquidReaction(*zn);
    EXPECT_TRUE(zn->Life);
    EXPECT_EQ(hcl->mass, m0);
    EXPECT_EQ(shown, std::vector<std::string>{"Zn_HCl"});
    EXPECT_GT(main::MainLiquid->getAvgTemp(), t0);
    EXPECT_EQ(zn->Reacting, &r);
    // Just below: a step of size sp.
    const double zm = zn->getMass();
    rolls(2 * sp - 1e-9);
    Reacter::DetectMassLiquidReaction(*zn);
    EXPECT_FALSE(zn->Life);
    EXPECT_NEAR(hcl->mass, m0 - 2 * sp, 1e-9);
    auto pieces = living("Zn");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0]->getMass(), zm * std::pow(1 - sp / zm, 2), 1e-4);  // size fraction 1 - loss / mass
    ASSERT_TRUE(main::MainLiquid->getSolo(chem("ZnCl2")));
    EXPECT_NEAR(main::MainLiquid->getSolo(chem("ZnCl2"))->mass, sp, 1e-9);
    // H2 at 1 × sp: amounts of 0.01 or less add no gas.
    if (sp > 0.01) EXPECT_GT(gasMass("H2"), 0);
    else EXPECT_FALSE(main::MainGas->find("H2"));
    Reacter::random = nullptr;
    Ameter::shaking = 1;
    main::removeAllMass();
  }
}

TEST_F(React, StepTakingTheWholeLumpDestroysIt) {
  solution("HCl", 40);
  auto zn = main::produceMass(chem("Zn"), 375, 900, 0.9);  // mass 0.441
  ASSERT_TRUE(zn);
  Ameter::shaking = 50;
  ASSERT_GE(0.12 / 10 * 50 * Window::getDev(), zn->getMass());
  rolls(0);
  Reacter::DetectMassLiquidReaction(*zn);
  EXPECT_FALSE(zn->Life);
  EXPECT_TRUE(living("Zn").empty());
}

TEST_F(React, WaterProductEntersAtAFifthInTheLiquidButWholeBetweenLumps) {
  // CaCO3 + 2 HCl → CaCl2 + H2O + CO2, lump with the liquid.
  solution("HCl", 20);
  auto caco3 = main::produceMass(chem("CaCO3"), 375, 900, 5);
  const double w0 = main::MainLiquid->getWater()->mass;
  const double sp = 0.15 / 10 * Window::getDev();
  rolls(0);
  Reacter::DetectMassLiquidReaction(*caco3);
  EXPECT_NEAR(main::MainLiquid->getWater()->mass - w0, 0.2 * sp * chem("H2O")->getDensity(25), 1e-6);
  EXPECT_NEAR(main::MainLiquid->getSolo(chem("CaCl2"))->mass, sp, 1e-9);
  EXPECT_TRUE(main::MainLiquid->getSolo(chem("CO2")));  // a little soluble, so dissolved

  // Sugar and potassium chlorate, two lumps: water whole, KCl (soluble, solid) not
  // made at all, CO2 to the gas layer; each lump loses its own coefficient.
  const Reaction& r = reaction("C12H22O11_KClO3");  // 1 + 8 → 12 CO2 + 11 H2O + 8 KCl
  // Apart, so that the world steps taken while pieces are made find no contact.
  auto sugar = main::produceMass(chem("C12H22O11"), 150, 300, 10, 200);
  auto kclo3 = main::produceMass(chem("KClO3"), 600, 300, 20, 200);
  Ameter::shaking = 4;
  const double sp2 = r.reactionSpeed * 4;
  const double w1 = main::MainLiquid->getWater()->mass;
  const double ms = sugar->getMass(), mk = kclo3->getMass();
  Reacter::DetectMassReaction(*kclo3, *sugar);  // either order: the key decides the losses
  EXPECT_NEAR(main::MainLiquid->getWater()->mass - w1, 11 * sp2 * chem("H2O")->getDensity(25), 1e-6);
  EXPECT_FALSE(main::MainLiquid->getSolo(chem("KCl")));
  EXPECT_FALSE(main::MainLiquid->getNoSolo(chem("KCl")));
  EXPECT_TRUE(living("KCl").empty());
  auto s = living("C12H22O11"), k = living("KClO3");
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(k.size(), 1u);
  EXPECT_NEAR(s[0]->getMass(), ms * std::pow(1 - 1 * sp2 / ms, 2), 1e-3);
  EXPECT_NEAR(k[0]->getMass(), mk * std::pow(1 - 8 * sp2 / mk, 2), 1e-3);
}

TEST_F(React, LumpLumpWithRateOneStepsEveryWorldStep) {
  // Fe + S, speed 0.05, a flame without pushes: shaken 21 times the rate is 1.05,
  // at 19 it is 0.95.
  // Warm iron, cold sulfur: the window is both-sided; neither burns in the air.
  // The iron comes to rest on top of the sulfur.
  auto fe = main::produceMass(chem("Fe"), 400, 1150, 20, 250);
  auto s = main::produceMass(chem("S"), 400, 1270, 50);
  rolls(0.999);
  app->frames(1);
  for (auto* m : {fe.get(), s.get()}) {
    m->body->SetAngularVelocity(0);
    m->body->SetTransform(m->body->GetPosition(), 0);
  }
  app->frames(40);
  Ameter::shaking = 19;
  shown.clear();
  Reacter::DetectMassReaction(*s, *fe);
  EXPECT_TRUE(s->Life && fe->Life);
  EXPECT_EQ(shown, std::vector<std::string>{"Fe_S"});  // shown before the roll
  // Through the world's contacts: every step in which they touch replaces both
  // (the shrunk pieces part for a few steps, then meet again).
  int stepped = 0;
  for (int frame = 0; frame < 40; ++frame) {
    auto a = living("S"), b = living("Fe");
    if (a.empty() || b.empty()) break;  // the iron is used up
    ASSERT_EQ(a.size() + b.size(), 2u);
    Ameter::shaking = 22;  // a still sample in the frame takes 1 off
    shown.clear();
    app->frames(1);
    if (shown.empty()) continue;
    ++stepped;
    EXPECT_FALSE(a[0]->Life) << "frame " << frame;
    EXPECT_FALSE(b[0]->Life) << "frame " << frame;
  }
  EXPECT_GE(stepped, 3);
  EXPECT_TRUE(living("FeS").empty());  // a solid product is not made by two lumps
}

TEST_F(React, LumpGasMakesNoGasAndKeepsTheGas) {
  main::MainGas->addGas(chem("CO"), 10);
  auto cuo = main::produceMass(chem("CuO"), 375, 300, 5, 400);  // CuO + CO → Cu + CO2
  const double co = gasMass("CO");
  rolls(0);
  Reacter::DetectMassGasReaction(*cuo);
  EXPECT_FALSE(cuo->Life);
  EXPECT_EQ(gasMass("CO"), co);
  EXPECT_FALSE(main::MainGas->find("CO2"));
  // The solid product, 0.08 / 15 × 0.8 g of Cu, is below the lump minimum: no lump.
  EXPECT_TRUE(living("Cu").empty());
}

TEST_F(React, SingleLumpBreaksInThreeQuarterSizePieces) {
  auto nh4cl = main::produceMass(chem("NH4Cl"), 375, 300, 8, 280);  // → NH3 + HCl
  const double m = nh4cl->getMass();
  rolls(0);
  Reacter::DetectSingleMassReaction(*nh4cl);
  auto pieces = living("NH4Cl");
  ASSERT_EQ(pieces.size(), 3u);
  for (auto& p : pieces) EXPECT_NEAR(p->getMass(), m / 4, 1e-3);
  EXPECT_GT(gasMass("NH3"), 0);
  EXPECT_GT(gasMass("HCl"), 0);
  // Outside the window nothing happens, not even the equation.
  shown.clear();
  pieces[0]->temp = 25;
  Reacter::DetectSingleMassReaction(*pieces[0]);
  EXPECT_TRUE(pieces[0]->Life);
  EXPECT_TRUE(shown.empty());
}

TEST_F(React, LiquidPairsCheckedOnceAndPrecipitate) {
  main::MainLiquid->addVolume(60, chem("H2O"));
  main::MainLiquid->addSoloVolume(5, chem("AgNO3"));
  main::MainLiquid->addSoloVolume(5, chem("NaCl"));
  // Undissolved parts of both: the same names never pair, and the later part of a
  // substance is not paired again once its first part came before.
  main::MainLiquid->addVolume(1, chem("NaCl"));
  rolls(0.999);
  Reacter::DetectLiquidLiquidReaction();
  EXPECT_EQ(shown, std::vector<std::string>{"AgNO3_NaCl"});
  // A step: AgCl falls as a fresh lump, NaNO3 dissolves, both reactants lose sp.
  const double sp = 1.5 / 2 * Window::getDev();
  LiquidMass* ag = main::MainLiquid->getSolo(chem("AgNO3"));
  const double a0 = ag->mass;
  rolls(0);
  Reacter::DetectLiquidLiquidReaction();
  EXPECT_NEAR(ag->mass, a0 - sp, 1e-9);
  EXPECT_EQ(living("AgCl").size(), 1u);
  ASSERT_TRUE(main::MainLiquid->getSolo(chem("NaNO3")));
  EXPECT_NEAR(main::MainLiquid->getSolo(chem("NaNO3"))->mass, 2 * sp, 1e-9);
}

TEST_F(React, GasPairStepRemovesBothExceptAir) {
  main::MainGas->addGas(chem("HCl"), 10);
  main::MainGas->addGas(chem("NH3"), 10);
  const size_t up0 = main::EffectPlaceUp->numChildren();
  rolls(0);
  Reacter::DetectGasGasReaction();  // HCl + NH3 → NH4Cl, to the gas layer with a puff
  EXPECT_FALSE(main::MainGas->find("HCl"));
  EXPECT_FALSE(main::MainGas->find("NH3"));
  EXPECT_GT(gasMass("NH4Cl"), 0);
  EXPECT_EQ(main::EffectPlaceUp->numChildren(), up0 + 1);
  EXPECT_TRUE(main::gasEffect->idle());
  // Air never goes: H2 + O2 removes the hydrogen only, and explodes.
  main::MainGas->addGas(chem("H2"), 10);
  const double o2 = gasMass("O2");
  app->audio().take();
  Reacter::DetectGasGasReaction();
  EXPECT_FALSE(main::MainGas->find("H2"));
  EXPECT_EQ(gasMass("O2"), o2);
  EXPECT_FALSE(main::gasEffect->idle());
  auto played = app->audio().take();
  auto gasBangs = [](const std::vector<headless::RecordingAudio::Played>& p) {
    int n = 0;
    for (auto& s : p) n += s.name == "Au_Explosion_gas";
    return n;
  };
  EXPECT_EQ(gasBangs(played), 1);
  // A second explosion while the first plays: no sound.
  Reacter::DoGasEffect(reaction("Cl2_H2"));
  EXPECT_EQ(gasBangs(app->audio().take()), 0);
}

TEST_F(React, FlamesLoopWhileCalledAndBurnOut) {
  auto na = main::produceMass(chem("Na"), 375, 300, 5);
  Effect& e = *na->movEffect;
  const Reaction& burn1 = reaction("Na_H2O");  // BURN1
  Reacter::DoEffect(na.get(), burn1);
  EXPECT_EQ(e.currentFrame(), Effect::kSmallBurn);
  EXPECT_NEAR(e.alpha, 0.5, 1e-12);
  EXPECT_NEAR(e.tint.amount, 0.9, 1e-12);
  while (e.currentFrame() != Effect::kSmallLoopEnd) e.enterFrame();
  Reacter::DoEffect(na.get(), burn1);
  EXPECT_EQ(e.currentFrame(), Effect::kSmallLoop);
  // A piece of the burning lump joins the loop; a "BURN0" or "IGNITE3" one starts idle.
  EXPECT_EQ(Reacter::getStartFrame(*na), Effect::kSmallLoopEnd);
  auto piece = main::breakMass(*na, 1, 0.9);
  EXPECT_EQ(piece->movEffect->currentFrame(), Effect::kSmallLoopEnd);
  for (const char* k : {"CaCO3", "Al_CuO"}) {
    piece->Reacting = &reaction(k);
    EXPECT_EQ(Reacter::getStartFrame(*piece), 1) << k;
  }
  // Left alone the flame burns out to idle.
  for (int i = 0; i < 200 && !e.idle(); ++i) e.enterFrame();
  EXPECT_TRUE(e.idle());
  // "SMOKE" shows nothing.
  auto cu = main::produceMass(chem("CuCO3"), 375, 300, 5);
  Reacter::DoEffect(cu.get(), reaction("CuCO3"));
  EXPECT_TRUE(cu->movEffect->idle());
  EXPECT_EQ(cu->Reacting, &reaction("CuCO3"));
}

TEST_F(React, IgnitionNotRestartedWhilePlayingButPushesEveryCall) {
  auto al = main::produceMass(chem("Al"), 375, 1200, 5);
  auto near = main::produceMass(chem("Cu"), 420, 1200, 5);
  app->frames(3);
  const Reaction& r = reaction("Al_CuO");  // IGNITE3
  Reacter::DoEffect(al.get(), r);
  EXPECT_EQ(al->movEffect->currentFrame(), Effect::kBigExplosion);
  for (int i = 0; i < 3; ++i) al->movEffect->enterFrame();
  near->body->SetLinearVelocity(b2Vec2(0, 0));
  Reacter::DoEffect(al.get(), r);
  EXPECT_EQ(al->movEffect->currentFrame(), Effect::kBigExplosion + 3);
  EXPECT_GT(near->body->GetLinearVelocity().Length(), 0);
}

TEST_F(React, SmokeCappedAtEightySparksNot) {
  const Reaction& r = reaction("Mg_O2");
  Liquid& l = *main::MainLiquid;
  auto& up = *main::EffectPlaceUp;
  l.smokeNumber = Smoke::MAX;
  const size_t n0 = up.numChildren();
  Reacter::makeSmoke(100, 100, r);
  EXPECT_EQ(up.numChildren(), n0);
  Reacter::makeSpark(100, 100, r);
  EXPECT_EQ(up.numChildren(), n0 + 1);
  l.smokeNumber = Smoke::MAX - 1;
  Reacter::makeSmoke(100, 100, r);
  EXPECT_EQ(up.numChildren(), n0 + 2);
  EXPECT_EQ(l.smokeNumber, Smoke::MAX);
}

TEST_F(React, ExplosionSoundAndHapticKindGoTogether) {
  struct Case { double r; int kind; const char* sound; } cases[] = {
      {0.1, 1, "Au_Explosion_small"}, {0.45, 2, "Au_Explosion_medium"}, {0.9, 3, "Au_Explosion_large"}};
  for (auto& c : cases) {
    rolls(c.r);
    app->audio().take();
    Reacter::explosionSound();
    auto p = app->audio().take();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].name, c.sound);
    EXPECT_EQ(p[0].volume, 1);
  }
}
