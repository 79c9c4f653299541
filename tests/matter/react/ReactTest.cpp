// The reaction engine in the running lab (real tables, liquid, gases, physics):
// condition tests, the chance and size of a step, where products go, and the
// effects on lumps, in the liquid and in the gas.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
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
#include "matter/ReactionStep.h"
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
    for (auto& [key, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life && m->chem && m->chem->CName == name) out.push_back(m);
    return out;
  }
  // Water with dissolved substance; returns that entry.
  LiquidMass* solution(const char* solute, double amount) {
    main::instance->lab.MainLiquid->addVolume(60, chem("H2O"));
    main::instance->lab.MainLiquid->addSoloVolume(amount, chem(solute));
    return main::instance->lab.MainLiquid->getSolo(chem(solute));
  }
  double gasMass(const char* name) {
    auto g = main::instance->lab.MainGas->find(name);
    return g ? g->getMass() : -1;
  }
  // Everything of a substance in the vessel: lumps, both liquid entries, the gas, and
  // what a reaction has made but not yet shown.
  double total(const char* name) {
    double m = 0;
    for (auto& l : living(name)) m += l->getMass();
    if (auto* e = main::instance->lab.MainLiquid->getSolo(chem(name))) m += e->mass;
    if (auto* e = main::instance->lab.MainLiquid->getNoSolo(chem(name))) m += e->mass;
    if (auto g = main::instance->lab.MainGas->find(name); g && !g->isAir()) m += g->getMass();
    for (auto& [key, r] : Database::ReactionPool())
      for (size_t i = 0; i < r->Product.size(); ++i)
        if (r->Product[i] && r->Product[i]->CName == name) m += Reacter::heldOf(*r, i);
    return m;
  }
  double totals(std::initializer_list<const char*> names) {
    double m = 0;
    for (const char* n : names) m += total(n);
    return m;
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

  auto zn = main::instance->lab.lumps->produceMass(chem("Zn"), 300, 300, 5, 60);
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

TEST_F(React, StepTakingTheWholeLumpDestroysIt) {
  solution("HCl", 40);
  auto zn = main::instance->lab.lumps->produceMass(chem("Zn"), 375, 900, 0.9);  // mass 0.441
  ASSERT_TRUE(zn);
  Ameter::shaking = 50;
  ASSERT_GE(0.12 / 10 * 50 * Window::getDev(), zn->getMass());
  rolls(0);
  Reacter::DetectMassLiquidReaction(*zn);
  EXPECT_FALSE(zn->Life);
  EXPECT_TRUE(living("Zn").empty());
}

TEST_F(React, SingleLumpBreaksInThreeQuarterSizePieces) {
  auto nh4cl = main::instance->lab.lumps->produceMass(chem("NH4Cl"), 375, 300, 8, 280);  // → NH3 + HCl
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

TEST_F(React, LumpLiquidChanceIsSpeedOverTenTimesDeviceTwiceAndTheStepWeighsByTheEquation) {
  const Reaction& r = reaction("Zn_HCl");  // Zn + 2 HCl → ZnCl2 + H2
  for (double shake : {1.0, 5.0}) {
    main::instance->lab.MainLiquid->removeAllChem();
    LiquidMass* hcl = solution("HCl", 20);
    ASSERT_TRUE(hcl);
    auto zn = main::instance->lab.lumps->produceMass(chem("Zn"), 375, 900, 10);
    Ameter::shaking = shake;
    const double sp = r.reactionSpeed / 10 * shake * Window::getDev();
    // Just above the chance: heat and the equation, but no step.
    shown.clear();
    const double t0 = main::instance->lab.MainLiquid->getAvgTemp(), m0 = hcl->mass;
    rolls(2 * sp + 1e-9);
    Reacter::DetectMassLiquidReaction(*zn);
    EXPECT_TRUE(zn->Life);
    EXPECT_EQ(hcl->mass, m0);
    EXPECT_EQ(shown, std::vector<std::string>{"Zn_HCl"});
    EXPECT_GT(main::instance->lab.MainLiquid->getAvgTemp(), t0);
    EXPECT_EQ(zn->Reacting, &r);
    // Just below: a step moving 3 × sp g of reactants, split 65.41 : 2 × 36.46.
    const double zm = zn->getMass();
    const double before = totals({"Zn", "HCl", "ZnCl2", "H2"});
    rolls(2 * sp - 1e-9);
    Reacter::DetectMassLiquidReaction(*zn);
    EXPECT_FALSE(zn->Life);
    const double zinc = 3 * sp * 65.41 / (65.41 + 2 * 36.46);
    EXPECT_NEAR(m0 - hcl->mass, 3 * sp - zinc, 1e-6);
    auto pieces = living("Zn");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0]->getMass(), zm - zinc, 1e-3);
    ASSERT_TRUE(main::instance->lab.MainLiquid->getSolo(chem("ZnCl2")));
    EXPECT_NEAR(main::instance->lab.MainLiquid->getSolo(chem("ZnCl2"))->mass, zinc / 65.41 * 136.31, 1e-6);
    EXPECT_NEAR(totals({"Zn", "HCl", "ZnCl2", "H2"}), before, 1e-3);
    Reacter::random = nullptr;
    Ameter::shaking = 1;
    main::instance->lab.lumps->removeAllMass();
  }
}

TEST_F(React, SmallProductsGatherUntilTheyShow) {
  // At rest a zinc step makes far less than 0.01 g of hydrogen; it gathers and rises.
  solution("HCl", 20);
  auto zn = main::instance->lab.lumps->produceMass(chem("Zn"), 375, 900, 10);
  const Reaction& r = reaction("Zn_HCl");
  rolls(0);
  Reacter::DetectMassLiquidReaction(*zn);
  EXPECT_FALSE(main::instance->lab.MainGas->find("H2"));
  EXPECT_GT(Reacter::heldOf(r, 1), 0);
  for (int i = 0; i < 200 && !main::instance->lab.MainGas->find("H2"); ++i) {
    auto z = living("Zn");
    ASSERT_FALSE(z.empty());
    Reacter::DetectMassLiquidReaction(*z[0]);
  }
  ASSERT_TRUE(main::instance->lab.MainGas->find("H2"));
  EXPECT_GT(gasMass("H2"), 0.01);
  EXPECT_LT(gasMass("H2"), 0.02);  // as much as was made, not a default amount
  EXPECT_EQ(Reacter::heldOf(r, 1), 0);
}

TEST_F(React, WaterComesWholeAndGasBeyondWhatTheWaterHoldsRises) {
  // CaCO3 + 2 HCl → CaCl2 + H2O + CO2 with the lump in the liquid.
  solution("HCl", 20);
  auto caco3 = main::instance->lab.lumps->produceMass(chem("CaCO3"), 375, 900, 5);
  const double w0 = main::instance->lab.MainLiquid->getWater()->mass;
  const double before = totals({"CaCO3", "HCl", "CaCl2", "H2O", "CO2"});
  Ameter::shaking = 20;
  rolls(0);
  for (int i = 0; i < 10; ++i) {
    auto c = living("CaCO3");
    if (c.empty()) break;
    Reacter::DetectMassLiquidReaction(*c[0]);
  }
  const double made = main::instance->lab.MainLiquid->getSolo(chem("CaCl2"))->mass;
  EXPECT_NEAR(main::instance->lab.MainLiquid->getWater()->mass - w0, made / 110.98 * 18.02, 1e-3);
  // 60 g of water hold 0.087 g of CO2; the rest is in the gas layer.
  ASSERT_TRUE(main::instance->lab.MainLiquid->getSolo(chem("CO2")));
  EXPECT_NEAR(main::instance->lab.MainLiquid->getSolo(chem("CO2"))->mass, main::instance->lab.MainLiquid->getWater()->mass * 0.145 / 100, 1e-3);
  EXPECT_GT(gasMass("CO2"), 0.05);
  EXPECT_NEAR(totals({"CaCO3", "HCl", "CaCl2", "H2O", "CO2"}), before, 2e-3);
}

TEST_F(React, TwoLumpsMakeTheirSolidAfterTheWorldStep) {
  // Fe + S → FeS, both hot; the product lump comes at the next frame, outside the step.
  auto fe = main::instance->lab.lumps->produceMass(chem("Fe"), 150, 300, 10, 700);
  auto s = main::instance->lab.lumps->produceMass(chem("S"), 600, 300, 10, 700);
  rolls(0);
  const double fe0 = fe->getMass(), s0 = s->getMass();
  Reacter::DetectMassReaction(*s, *fe);
  EXPECT_TRUE(living("FeS").empty());
  Reacter::random = nullptr;
  Reacter::update();
  ASSERT_EQ(living("FeS").size(), 1u);
  EXPECT_NEAR(totals({"Fe", "S", "FeS"}), fe0 + s0, 1e-2);
  // The iron and sulfur lost 55.84 : 32.06.
  ASSERT_EQ(living("Fe").size(), 1u);
  ASSERT_EQ(living("S").size(), 1u);
  const double lostFe = fe0 - living("Fe")[0]->getMass(), lostS = s0 - living("S")[0]->getMass();
  EXPECT_NEAR(lostFe / lostS, 55.84 / 32.06, 1e-2);
}

TEST_F(React, LumpGasTakesItsGasAndMakesItsProducts) {
  main::instance->lab.MainGas->addGas(chem("CO"), 10);
  auto cuo = main::instance->lab.lumps->produceMass(chem("CuO"), 375, 300, 5, 400);  // CuO + CO → Cu + CO2
  const double co = gasMass("CO");
  const double before = totals({"CuO", "CO", "Cu", "CO2"});
  Ameter::shaking = 50;
  rolls(0);
  for (int i = 0; i < 20; ++i) {
    auto c = living("CuO");
    if (c.empty()) break;
    Reacter::DetectMassGasReaction(*c[0]);
  }
  EXPECT_LT(gasMass("CO"), co);
  EXPECT_GT(gasMass("CO2"), 0);
  EXPECT_FALSE(living("Cu").empty());
  EXPECT_NEAR(totals({"CuO", "CO", "Cu", "CO2"}), before, 2e-3);
  // Air is never used up: magnesium burning keeps the oxygen as it was.
  auto mg = main::instance->lab.lumps->produceMass(chem("Mg"), 375, 300, 5, 900);
  const double o2 = gasMass("O2");
  Reacter::DetectMassGasReaction(*mg);
  EXPECT_EQ(gasMass("O2"), o2);
}

TEST_F(React, LiquidPairsCheckedOnceTheyPrecipitateAndACatalystStaysAsItWas) {
  main::instance->lab.MainLiquid->addVolume(60, chem("H2O"));
  main::instance->lab.MainLiquid->addSoloVolume(5, chem("AgNO3"));
  main::instance->lab.MainLiquid->addSoloVolume(5, chem("NaCl"));
  // Undissolved parts of both: the same names never pair, and the later part of a
  // substance is not paired again once its first part came before.
  main::instance->lab.MainLiquid->addVolume(1, chem("NaCl"));
  rolls(0.999);
  Reacter::DetectLiquidLiquidReaction();
  EXPECT_EQ(shown, std::vector<std::string>{"AgNO3_NaCl"});
  // Steps: AgCl falls as a fresh lump once enough gathered, NaNO3 dissolves; the
  // silver nitrate loses 169.87 for every 84.99 of sodium nitrate made.
  LiquidMass* ag = main::instance->lab.MainLiquid->getSolo(chem("AgNO3"));
  const double a0 = ag->mass;
  const double before = totals({"AgNO3", "NaCl", "AgCl", "NaNO3"});
  rolls(0);
  for (int i = 0; i < 5; ++i) Reacter::DetectLiquidLiquidReaction();
  EXPECT_FALSE(living("AgCl").empty());
  ASSERT_TRUE(main::instance->lab.MainLiquid->getSolo(chem("NaNO3")));
  EXPECT_NEAR(main::instance->lab.MainLiquid->getSolo(chem("NaNO3"))->mass / (a0 - ag->mass), 84.99 / 169.87, 1e-6);
  EXPECT_NEAR(totals({"AgNO3", "NaCl", "AgCl", "NaNO3"}), before, 5e-3);

  main::instance->lab.MainLiquid->removeAllChem();
  main::instance->lab.lumps->removeAllMass();
  main::instance->lab.MainLiquid->addVolume(40, chem("H2O"));
  main::instance->lab.MainLiquid->addSoloVolume(10, chem("H2O2"));
  main::instance->lab.MainLiquid->addSoloVolume(2, chem("KI"));
  for (int i = 0; i < 30; ++i) Reacter::DetectLiquidLiquidReaction();
  EXPECT_LT(main::instance->lab.MainLiquid->getSolo(chem("H2O2"))->mass, 10);
  EXPECT_DOUBLE_EQ(main::instance->lab.MainLiquid->getSolo(chem("KI"))->mass, 2);
}

TEST_F(React, GasPairTakesTheLimitingGasWholeAndLeavesAir) {
  main::instance->lab.MainGas->addGas(chem("HCl"), 10);
  main::instance->lab.MainGas->addGas(chem("NH3"), 10);
  const size_t up0 = main::instance->lab.EffectPlaceUp->numChildren();
  rolls(0);
  Reacter::DetectGasGasReaction();  // HCl + NH3 → NH4Cl: 10 g of ammonia takes 21.4 g of HCl
  EXPECT_FALSE(main::instance->lab.MainGas->find("HCl"));
  EXPECT_NEAR(gasMass("NH3"), 10 - 10 * 17.03 / 36.46, 1e-6);
  EXPECT_NEAR(gasMass("NH4Cl"), 10 * 53.49 / 36.46, 1e-6);
  EXPECT_EQ(main::instance->lab.EffectPlaceUp->numChildren(), up0 + 1);
  EXPECT_TRUE(main::instance->lab.gasEffect->idle());
  // Air never goes: H2 + O2 removes the hydrogen only, and explodes.
  main::instance->lab.MainGas->addGas(chem("H2"), 10);
  const double o2 = gasMass("O2");
  app->audio().take();
  Reacter::DetectGasGasReaction();
  EXPECT_FALSE(main::instance->lab.MainGas->find("H2"));
  EXPECT_EQ(gasMass("O2"), o2);
  EXPECT_FALSE(main::instance->lab.gasEffect->idle());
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
  auto na = main::instance->lab.lumps->produceMass(chem("Na"), 375, 300, 5);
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
  auto piece = main::instance->lab.lumps->breakMass(*na, 1, 0.9);
  EXPECT_EQ(piece->movEffect->currentFrame(), Effect::kSmallLoopEnd);
  for (const char* k : {"CaCO3", "Al_CuO"}) {
    piece->Reacting = &reaction(k);
    EXPECT_EQ(Reacter::getStartFrame(*piece), 1) << k;
  }
  // Left alone the flame burns out to idle.
  for (int i = 0; i < 200 && !e.idle(); ++i) e.enterFrame();
  EXPECT_TRUE(e.idle());
  // "SMOKE" shows nothing.
  auto cu = main::instance->lab.lumps->produceMass(chem("CuCO3"), 375, 300, 5);
  Reacter::DoEffect(cu.get(), reaction("CuCO3"));
  EXPECT_TRUE(cu->movEffect->idle());
  EXPECT_EQ(cu->Reacting, &reaction("CuCO3"));
}

TEST_F(React, IgnitionNotRestartedWhilePlayingButPushesEveryCall) {
  auto al = main::instance->lab.lumps->produceMass(chem("Al"), 375, 1200, 5);
  auto near = main::instance->lab.lumps->produceMass(chem("Cu"), 420, 1200, 5);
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
  Liquid& l = *main::instance->lab.MainLiquid;
  auto& up = *main::instance->lab.EffectPlaceUp;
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

TEST(ReactionStepTable, EveryShippedReactionWeighsOutAndKeepsItsCatalyst) {
  // Through the shipped tables: per mole of reaction, what the products gain is what the
  // reactants give up (the molar masses agree with the balanced equation).
  auto storage = fresh::uniqueStorage("weigh");
  auto app = fresh::startLab(storage);
  app->frames(2);
  ASSERT_TRUE(Database::reactionsInstalled());
  int checked = 0;
  for (auto& [key, r] : Database::ReactionPool()) {
    double in = 0, out = 0;
    bool formula = true;
    for (size_t i = 0; i < r->Reactant.size(); ++i) {
      in += ReactionStep::reactantGrams(*r, i);
      formula = formula && r->Reactant[i]->CName != "Litmus";
    }
    for (size_t j = 0; j < r->Product.size(); ++j) out += ReactionStep::productGrams(*r, j);
    if (!formula) continue;
    EXPECT_NEAR(out, in, 0.005 * in + 0.02) << key;
    ++checked;
  }
  EXPECT_GT(checked, 400);
  // Manganese dioxide on both sides of the peroxide row: neither used nor made.
  const Reaction* mn = Database::GetMassReaction("MnO2_H2O2");
  ASSERT_TRUE(mn);
  EXPECT_EQ(ReactionStep::reactantGrams(*mn, 0), 0);
  EXPECT_EQ(ReactionStep::productGrams(*mn, 0), 0);
  EXPECT_NEAR(ReactionStep::reactantGrams(*mn, 1), 2 * 34.01, 1e-9);
  // A step never takes more than is there, and a crumb that would be left goes too.
  const Reaction* zn = Database::GetMassReaction("Zn_HCl");
  const double whole = 1.0 / 65.41;
  EXPECT_NEAR(ReactionStep::limit(*zn, 1, {1.0, 100}, {0.4, 0.01}), whole, 1e-12);
  EXPECT_NEAR(ReactionStep::limit(*zn, 0.9 * whole, {1.0, 100}, {0.4, 0.01}), whole, 1e-12);
  EXPECT_NEAR(ReactionStep::limit(*zn, 0.1 * whole, {1.0, 100}, {0.4, 0.01}), 0.1 * whole, 1e-12);
  app.reset();
  std::filesystem::remove(storage);
}
