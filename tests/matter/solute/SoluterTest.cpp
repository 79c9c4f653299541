// Dissolving in the running lab (real tables): liquid entries and lumps up to the
// solubility, the heat of solution, what comes out again, aqua regia.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "device/Ameter.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "matter/Soluter.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
struct Solute : ::testing::Test {
  std::string storage = fresh::uniqueStorage("solute");
  std::unique_ptr<HeadlessApp> app;
  Liquid* l = nullptr;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->frames(2);
    ASSERT_TRUE(Database::chemicalsInstalled());
    l = main::instance->lab.MainLiquid.get();
    ASSERT_TRUE(l);
    l->removeAllChem();
  }
  void TearDown() override {
    Ameter::shaking = 0;
    app.reset();
    std::filesystem::remove(storage);
  }
  static const Chem* chem(const char* k) { return Database::GetChem(k); }
  void water(double g) { l->addVolume(g, chem("H2O")); }
  double solo(const char* k) const {
    auto* e = l->getSolo(chem(k));
    return e ? e->mass : 0;
  }
  double noSolo(const char* k) const {
    auto* e = l->getNoSolo(chem(k));
    return e ? e->mass : -1;
  }
  // A lump low in the liquid, well under the surface.
  std::shared_ptr<Mass> lumpInLiquid(const char* k, double amount) {
    app->frames(3);  // the surface settles
    auto m = main::instance->lab.lumps->produceMass(chem(k), Window::getWidth(50), Window::getHeight(90), amount);
    EXPECT_TRUE(m);
    return m;
  }
  Mass* livingLump(const Chem* c) const {
    for (auto& [key, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life && m->chem == c) return m.get();
    return nullptr;
  }
  double lumpMass(const Chem* c) const {
    double g = 0;
    for (auto& [key, m] : main::instance->lab.lumps->MassLib)
      if (m && m->Life && m->chem == c) g += m->getMass();
    return g;
  }
  int livingLumps(const Chem* c) const {
    int n = 0;
    for (auto& [key, m] : main::instance->lab.lumps->MassLib) n += m && m->Life && m->chem == c;
    return n;
  }
};
}  // namespace

TEST_F(Solute, WithoutWaterNothingDissolves) {
  const Chem* nacl = chem("NaCl");
  l->addVolume(20, nacl);  // an undissolved entry of 20 g
  ASSERT_TRUE(l->getNoSolo(nacl));
  Soluter::update(*l);
  EXPECT_DOUBLE_EQ(noSolo("NaCl"), 20);
  EXPECT_FALSE(l->getSolo(nacl));
  auto m = main::instance->lab.lumps->produceMass(nacl, 300, 1200, 5);
  ASSERT_TRUE(m);
  Soluter::SoluteSolid(*l, *m);
  EXPECT_TRUE(m->Life);
  EXPECT_FALSE(l->getSolo(nacl));
}

TEST_F(Solute, UndissolvedEntryBelowTheLimitDissolvesAtOnceWithItsHeatOnce) {
  const Chem* nacl = chem("NaCl");
  ASSERT_DOUBLE_EQ(nacl->Solubility, 36);
  ASSERT_LT(nacl->Solk, 0);
  water(100);
  l->addVolume(20, nacl);
  Soluter::update(*l);
  EXPECT_DOUBLE_EQ(solo("NaCl"), 20);
  EXPECT_FALSE(l->getNoSolo(nacl));
  // The heat of the 20 g that dissolved (Solk tens of kJ per mole), once, given over
  // the next frames.
  const double heat = nacl->Solk * 1e4 * 20 / nacl->Mm;
  EXPECT_NEAR(l->pendingSolutionHeat(), heat, 1e-9);
  Soluter::update(*l);
  EXPECT_DOUBLE_EQ(solo("NaCl"), 20);
  EXPECT_NEAR(l->pendingSolutionHeat(), heat, 1e-9);
  const double t0 = l->getWater()->temp;
  for (int i = 0; i < 10; ++i) l->releaseSolutionHeat();
  EXPECT_EQ(l->pendingSolutionHeat(), 0);
  EXPECT_NEAR(l->getWater()->temp - t0, heat / chem("H2O")->KH / 100 * 1000, 1e-9);
}

TEST_F(Solute, ExcessOverAnUndissolvedEntryStaysAndEveryOtherEntryKeepsItsMass) {
  const Chem* nacl = chem("NaCl");
  water(100);
  l->addVolume(50, nacl);
  Soluter::update(*l);
  // 36.03 g per 100 g of water at 25 °C on the salt's curve.
  const double S = Soluter::saturation(*nacl, 100, 25);
  EXPECT_NEAR(S, 36.03, 0.01);
  EXPECT_DOUBLE_EQ(noSolo("NaCl"), 50 - S);
  // What dissolved came from the undissolved salt alone: the water keeps its 100 g.
  EXPECT_DOUBLE_EQ(l->getWater()->mass, 100);
  EXPECT_DOUBLE_EQ(solo("NaCl"), S);
  ASSERT_EQ(l->chemList.size(), 3u);
  EXPECT_TRUE(l->chemList[2]->soluted);
}

TEST_F(Solute, SaturatedOverItsUndissolvedPartCoolsOnlyByWhatDissolved) {
  const Chem* kno3 = chem("KNO3");
  ASSERT_LT(kno3->Solk, 0);
  water(100);
  l->addVolume(100, kno3);
  for (int i = 0; i < 300; ++i) Soluter::update(*l);
  EXPECT_GT(solo("KNO3"), 0);
  EXPECT_GT(noSolo("KNO3"), 0);
  // Once it sits saturated the cooling ends (it does not go on for ever).
  const double settled = l->pendingSolutionHeat();
  EXPECT_LT(settled, 0);
  for (int i = 0; i < 10; ++i) Soluter::update(*l);
  EXPECT_NEAR(l->pendingSolutionHeat(), settled, 1e-3 * std::fabs(settled));
}

TEST_F(Solute, ExcessWithNothingUndissolvedComesOutInItsRoomPhase) {
  struct Case {
    const char* k;
    double dissolved;
  };
  for (const Case& c : {Case{"NaCl", 40}, Case{"Br2", 5}, Case{"CO2", 1}}) {
    SCOPED_TRACE(c.k);
    l->removeAllChem();
    const Chem* ch = chem(c.k);
    ASSERT_TRUE(ch);
    water(100);
    l->addSoloVolume(c.dissolved, ch);
    const auto lumpsBefore = main::instance->lab.lumps->MassLib.size();
    Soluter::update(*l);
    const double S = Soluter::saturation(*ch, 100, 25);  // 100 g of water
    EXPECT_NEAR(solo(c.k), S, 1e-9);
    const double excess = c.dissolved - S;
    const std::string name = c.k;
    if (name == "NaCl") {
      // Fine grains first, clouding the liquid; they settle into a lump of what they weigh.
      EXPECT_NEAR(noSolo("NaCl"), excess, 1e-9);
      EXPECT_TRUE(l->getNoSolo(ch)->isSuspended());
      for (int i = 0; i < 2000 && main::instance->lab.lumps->MassLib.size() == lumpsBefore; ++i)
        Soluter::update(*l);
      ASSERT_EQ(main::instance->lab.lumps->MassLib.size(), lumpsBefore + 1);
      EXPECT_LT(std::max(noSolo("NaCl"), 0.0), 1e-3);  // what the body could not hold, if any
      auto m = main::instance->lab.lumps->MassLib.rbegin()->second;
      ASSERT_TRUE(m);
      EXPECT_EQ(m->chem, ch);
      EXPECT_NEAR(m->getMass(), excess, 1e-3);
      // It comes out within the liquid, above the floor, and settles from there.
      EXPECT_GE(m->y, std::min(Window::H - l->liquidY, Window::getHeight(95)));
      EXPECT_LE(m->y, Window::getHeight(95));
      EXPECT_GE(m->x, 0);
      EXPECT_LT(m->x, Window::getWidth());
    } else if (name == "Br2") {
      EXPECT_NEAR(noSolo("Br2"), excess, 1e-9);
      EXPECT_EQ(main::instance->lab.lumps->MassLib.size(), lumpsBefore);
      // Stable from then on: nothing more comes out.
      Soluter::update(*l);
      EXPECT_NEAR(noSolo("Br2"), excess, 1e-9);
      EXPECT_NEAR(solo("Br2"), S, 1e-9);
    } else {
      ASSERT_TRUE(main::instance->lab.MainGas->find("CO2"));
      EXPECT_NEAR(main::instance->lab.MainGas->find("CO2")->getMass(), excess, 1e-9);
      EXPECT_FALSE(l->getNoSolo(ch));
    }
  }
}

TEST_F(Solute, BoilingWaterOffASaturatedSolutionPrecipitatesLumps) {
  const Chem* nacl = chem("NaCl");
  water(100);
  const double S = Soluter::saturation(*nacl, 100, 25);
  l->addSoloVolume(S, nacl);
  Soluter::update(*l);
  EXPECT_EQ(livingLumps(nacl), 0);
  // A crumb too small for a lump comes out as grains, kept until enough has gathered.
  l->getWater()->setMass(99.9);
  Soluter::update(*l);
  EXPECT_NEAR(solo("NaCl"), S * 0.999, 1e-9);
  EXPECT_NEAR(noSolo("NaCl"), S * 0.001, 1e-9);
  EXPECT_EQ(livingLumps(nacl), 0);
  l->getWater()->setMass(80);  // boiled down
  Soluter::update(*l);
  EXPECT_NEAR(solo("NaCl"), S * 0.8, 1e-9);
  EXPECT_NEAR(noSolo("NaCl"), S * 0.2, 1e-9);
  for (int i = 0; i < 2000 && livingLumps(nacl) == 0; ++i) Soluter::update(*l);
  EXPECT_EQ(livingLumps(nacl), 1);
  EXPECT_NEAR(solo("NaCl") + std::max(noSolo("NaCl"), 0.0) + lumpMass(nacl), S, 1e-6);
}

TEST_F(Solute, LumpBelowTheLimitDissolvesAndFadesOut) {
  const Chem* nacl = chem("NaCl");
  water(100);
  auto m = lumpInLiquid("NaCl", 5);
  const double mass = m->getMass();
  Soluter::SoluteSolid(*l, *m);
  EXPECT_NEAR(solo("NaCl"), mass, 1e-9);
  EXPECT_FALSE(m->Life);
  EXPECT_TRUE(m->onStage());  // fading, not gone yet
  // Not dissolved twice while it fades.
  Soluter::SoluteSolid(*l, *m);
  EXPECT_NEAR(solo("NaCl"), mass, 1e-9);
  // Gone after mass / blending seconds (the blender is off: 1).
  app->waitMs(mass * 1000 + 100);
  EXPECT_FALSE(m->onStage());
  EXPECT_EQ(livingLumps(nacl), 0);
}

TEST_F(Solute, LumpOverTheLimitStaysAndHoldsTheSolutionSaturated) {
  const Chem* ba = chem("BaNO32");
  water(10);
  auto m = lumpInLiquid("BaNO32", 5);
  const double whole = m->getMass();
  Soluter::SoluteSolid(*l, *m);
  EXPECT_NEAR(solo("BaNO32"), 10 * ba->Solubility / 100, 1e-9);
  // What dissolved came from the lump: it stays, lighter by exactly that.
  EXPECT_EQ(livingLumps(ba), 1);
  EXPECT_NEAR(lumpMass(ba) + solo("BaNO32"), whole, 1e-3);
  l->getWater()->setMass(20);
  Soluter::SoluteSolid(*l, *livingLump(ba));
  EXPECT_NEAR(solo("BaNO32"), 20 * ba->Solubility / 100, 1e-9);
  EXPECT_EQ(livingLumps(ba), 1);
  EXPECT_NEAR(lumpMass(ba) + solo("BaNO32"), whole, 1e-3);
  // More than the water holds (a reaction's product) is not lost beside the lump: the
  // liquid's rule brings the excess out as grains.
  const double saturated = solo("BaNO32");
  l->getSolo(ba)->setMass(saturated + 3);
  Soluter::SoluteSolid(*l, *livingLump(ba));
  EXPECT_NEAR(solo("BaNO32"), saturated + 3, 1e-9);
  Soluter::update(*l);
  EXPECT_NEAR(solo("BaNO32"), saturated, 1e-9);
  EXPECT_NEAR(noSolo("BaNO32"), 3, 1e-9);
}

TEST_F(Solute, EndothermicLumpCoolsTheLiquid) {
  const Chem* kno3 = chem("KNO3");
  water(100);
  auto m = lumpInLiquid("KNO3", 5);
  const double before = l->getWater()->temp, g = m->getMass();
  Soluter::SoluteSolid(*l, *m);
  EXPECT_NEAR(l->pendingSolutionHeat(), kno3->Solk * 1e4 * g / kno3->Mm, 1e-9);
  for (int i = 0; i < 10; ++i) l->releaseSolutionHeat();
  EXPECT_LT(l->getWater()->temp, before - 1);
}

TEST_F(Solute, ShakingEndsADissolvingLumpAtOnce) {
  water(100);
  auto m = lumpInLiquid("NaCl", 20);
  Soluter::SoluteSolid(*l, *m);
  ASSERT_FALSE(m->Life);
  ASSERT_GT(m->getMass(), 1);  // a fade of several seconds
  app->waitMs(100);
  EXPECT_TRUE(m->onStage());
  Ameter::shaking = 6;
  app->waitMs(50);
  EXPECT_FALSE(m->onStage());
}

TEST_F(Solute, GoldGoesOnlyIntoAquaRegia) {
  const Chem* au = chem("Au");
  l->addVolume(10, chem("HCl"));
  auto m = lumpInLiquid("Au", 5);
  Soluter::SoluteAquaRegia(*l, *m);
  EXPECT_TRUE(m->Life);
  EXPECT_FALSE(l->getSolo(au));
  l->addVolume(10, chem("HNO3"));
  ASSERT_TRUE(l->isAquaRegia());
  const double mass = m->getMass();
  Soluter::SoluteAquaRegia(*l, *m);
  EXPECT_NEAR(solo("Au"), mass, 1e-9);  // gram for gram
  EXPECT_FALSE(m->Life);
}

TEST_F(Solute, LumpsInTheRunningLabDissolveUnlessDragged) {
  const Chem* nacl = chem("NaCl");
  water(100);
  auto held = lumpInLiquid("NaCl", 3);
  held->beginDrag();
  app->move(Window::getWidth(30), Window::getHeight(90));  // the finger holds it in the liquid
  auto m = main::instance->lab.lumps->produceMass(nacl, Window::getWidth(70), Window::getHeight(90), 3);
  app->frames(5);
  EXPECT_FALSE(m->Life);
  EXPECT_TRUE(held->Life);
  EXPECT_NEAR(solo("NaCl"), m->getMass(), 1e-6);
  // And gold stays in plain water.
  auto au = main::instance->lab.lumps->produceMass(chem("Au"), Window::getWidth(50), Window::getHeight(90), 3);
  app->frames(5);
  EXPECT_TRUE(au->Life);
  EXPECT_FALSE(l->getSolo(chem("Au")));
}

// On the curve: more dissolves hot, and crystals come out as the water cools (potassium
// nitrate; lead iodide's golden rain).
TEST_F(Solute, SolubilityFollowsTheTemperatureBothWays) {
  struct Case {
    const char* k;
    double grams, hot, hotSolubility, cold, coldSolubility;
  };
  for (const Case& c : {Case{"KNO3", 100, 80, 169, 20, 31.6}, Case{"PbI2", 0.3, 100, 0.42, 20, 0.069}}) {
    SCOPED_TRACE(c.k);
    l->removeAllChem();
    const Chem* ch = chem(c.k);
    ASSERT_TRUE(ch);
    water(100);
    l->getWater()->temp = c.hot;
    l->addSuspended(c.grams, ch, c.hot);
    for (int i = 0; i < 3; ++i) Soluter::update(*l);
    EXPECT_NEAR(solo(c.k), std::min(c.grams, c.hotSolubility), 1e-6);
    l->getWater()->temp = c.cold;
    Soluter::update(*l);
    EXPECT_NEAR(solo(c.k), c.coldSolubility, 1e-6);
    // What came out is crystals carried in the liquid, not lost.
    EXPECT_NEAR(solo(c.k) + std::max(noSolo(c.k), 0.0) + lumpMass(ch), c.grams, 1e-3);
  }
}

// What is dissolved lowers the freezing point and raises the boiling point by its
// particles' molality: 10 % salt water freezes near −7 °C, sugar water much less.
TEST_F(Solute, DissolvedParticlesMoveTheFreezingAndBoilingPoints) {
  struct Case {
    const char* k;
    double grams, particles;
  };
  for (const Case& c : {Case{"NaCl", 10, 2}, Case{"CaCl2", 10, 3}, Case{"C12H22O11", 10, 1}}) {
    SCOPED_TRACE(c.k);
    l->removeAllChem();
    const Chem* ch = chem(c.k);
    ASSERT_TRUE(ch);
    water(90);
    l->addSoloVolume(c.grams, ch);
    l->updateColligative();
    const double molality = c.particles * c.grams / ch->Mm / 0.09;
    EXPECT_NEAR(l->freezingDepression(), 1.86 * molality, 1e-6);
    EXPECT_NEAR(l->boilingElevation(), 0.512 * molality, 1e-6);
    // The water cools below 0 °C without freezing until its own point.
    const double between = -0.5 * 1.86 * molality;
    l->getWater()->temp = between;
    l->getWater()->tempCheck();
    EXPECT_DOUBLE_EQ(l->getWater()->temp, between);
    l->getWater()->temp = -40;
    l->getWater()->tempCheck();
    EXPECT_NEAR(l->getWater()->temp, -1.86 * molality, 1e-6);
  }
}
