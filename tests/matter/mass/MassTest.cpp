// Lumps in the running lab (real tables, the liquid, the physics world): the
// registry's operations, size and mass, heat, splitting, floating and sinking.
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
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Skater.h"
#include "matter/Solid.h"
#include "tools/Blender.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
struct Lumps : ::testing::Test {
  std::string storage = fresh::uniqueStorage("lumps");
  std::unique_ptr<HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->frames(2);
    ASSERT_TRUE(Database::chemicalsInstalled());
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  static const Chem* chem(const char* k) { return Database::GetChem(k); }
  static int living() {
    int n = 0;
    for (auto& [key, m] : main::instance->lab.lumps->MassLib) n += m && m->Life;
    return n;
  }
};
}  // namespace

TEST_F(Lumps, ProducedLumpHasTheMassOfItsSizeAndKeysGoOn) {
  auto na = main::instance->lab.lumps->produceMass(chem("Na"), 300, 300, 5);
  ASSERT_TRUE(na);
  EXPECT_EQ(main::instance->lab.lumps->MassLib.count("M2"), 1u);
  EXPECT_EQ(main::instance->lab.lumps->MassLib["M2"], na);
  // uw = 30 √(A / Density1), and the body is a square of side 0.7 uw.
  EXPECT_NEAR(na->uw, 30 * std::sqrt(5 / 0.968), 1e-9);
  EXPECT_NEAR(na->getMass(), 0.968 * std::pow(0.7 * na->uw / 30, 2), 1e-4);
  EXPECT_NEAR(na->getMass(), 0.49 * 5, 1e-4);
  EXPECT_EQ(na->temp, 25);
  EXPECT_TRUE(na->parent() == main::instance->lab.MassPlace.get());
  // A temperature other than 0 is taken.
  auto hot = main::instance->lab.lumps->produceMass(chem("Cu"), 400, 300, 5, 300);
  EXPECT_EQ(hot->temp, 300);
  EXPECT_EQ(main::instance->lab.lumps->MassLib.count("M3"), 1u);
}

TEST_F(Lumps, TooSmallLumpsAreNotMadeAndEndedLumpsLeaveTheRegistry) {
  const double threshold = Macro::MIN_MASS * Window::getDev();  // 0.4 at 1334 px
  EXPECT_FALSE(main::instance->lab.lumps->produceMass(chem("Cu"), 300, 300, threshold));
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
  // Shown (amount above the threshold) but its mass 0.49 × amount is not.
  auto small = main::instance->lab.lumps->produceMass(chem("Cu"), 300, 300, threshold * 1.5);
  ASSERT_TRUE(small);
  EXPECT_TRUE(small->onStage());
  EXPECT_EQ(main::instance->lab.lumps->MassLib.size(), 1u);
  app->frames(1);
  EXPECT_FALSE(small->Life);
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
}

TEST_F(Lumps, HeatMassHeatsOneLumpPerCall) {
  auto a = main::instance->lab.lumps->produceMass(chem("Cu"), 300, 600, 5);
  auto b = main::instance->lab.lumps->produceMass(chem("Cu"), 310, 600, 5);
  engine::Rect flame{250, 550, 120, 100};
  auto heated = main::instance->lab.lumps->heatMass(100, flame);
  ASSERT_TRUE(heated);
  EXPECT_EQ((a->temp > 25) + (b->temp > 25), 1);
  // ΔT = n × 1000 / KH / mass, at most the flame's step a call (the vessel's own heat
  // sources stay at 1 °C a step).
  EXPECT_NEAR(heated->temp, 25 + Mass::kFlameStep, 1e-9);
  const double t = heated->temp;
  main::instance->lab.lumps->heatMass(0.1, flame);
  EXPECT_NEAR(heated->temp, t + 0.1 * 1000 / 385 / heated->getMass(), 1e-6);
  heated->addThermal(100);
  EXPECT_NEAR(heated->temp, t + 0.1 * 1000 / 385 / heated->getMass() + 1, 1e-6);
  flame.x = 1000;
  EXPECT_FALSE(main::instance->lab.lumps->heatMass(100, flame));
}

// The flame heats what lies under it now: the lump nearest its middle, not the
// registry's first lump that it still touches at an edge.
TEST_F(Lumps, HeatMassHeatsTheLumpUnderTheFlamesMiddle) {
  auto first = main::instance->lab.lumps->produceMass(chem("NaCl"), 300, 600, 5);
  auto second = main::instance->lab.lumps->produceMass(chem("SiO2"), 360, 600, 5);
  // Centred on the second lump, reaching just over the first one's edge.
  const engine::Rect a = first->que0->stageBounds(), b = second->que0->stageBounds();
  const double mid = b.x + b.w / 2, left = a.right() - 2;
  engine::Rect flame{left, b.y, 2 * (mid - left), b.h};
  ASSERT_TRUE(first->que0->stageBounds().overlaps(flame));
  EXPECT_EQ(main::instance->lab.lumps->heatMass(100, flame), second);
  EXPECT_EQ(first->temp, 25);
}

TEST_F(Lumps, SplitMakesSmallerPiecesAndCarriesTheSelection) {
  auto lump = main::instance->lab.lumps->produceMass(chem("Cu"), 300, 600, 20);
  const double m = lump->getMass();
  lump->hook();
  lump->temp = 40;
  auto last = lump->Split(2, 0.8);
  ASSERT_TRUE(last);
  EXPECT_FALSE(lump->Life);
  EXPECT_FALSE(lump->isHook);
  EXPECT_TRUE(last->isHook);
  EXPECT_EQ(living(), 2);
  for (auto& [key, piece] : main::instance->lab.lumps->MassLib) {
    if (!piece || !piece->Life) continue;
    EXPECT_NEAR(piece->getMass(), m * 0.4 * 0.4, 1e-4);
    EXPECT_EQ(piece->temp, 40);
    EXPECT_EQ(piece->chem, lump->chem);
  }
  EXPECT_NEAR(last->x, lump->x + 5, 1e-9);
  EXPECT_NEAR(last->y, lump->y - 5, 1e-9);
  // A fraction given as a mass, and a fraction of nothing.
  auto piece = last->Split(1, last->getMass() * 0.25, false);
  EXPECT_NEAR(piece->getMass(), m * 0.16 * 0.0625, 1e-4);
  EXPECT_EQ(piece->Split(3, 0), piece);
  EXPECT_FALSE(piece->Life);
  EXPECT_FALSE(piece->onStage());
}

TEST_F(Lumps, LighterThanTheLiquidFloatsHeavierSinks) {
  main::instance->lab.MainLiquid->addVolume(80, chem("H2O"), 25);
  app->waitMs(1500);
  auto li = main::instance->lab.lumps->produceMass(chem("C25H52"), 250, 700, 5);  // paraffin: light and unreactive
  auto cu = main::instance->lab.lumps->produceMass(chem("Cu"), 500, 700, 5);
  app->waitMs(6000);
  const double surface = Window::H - main::instance->lab.MainLiquid->liquidY;
  EXPECT_TRUE(li->isUnderWater);
  EXPECT_TRUE(cu->isUnderWater);
  // Paraffin (0.9) rides at the surface, most of it under.
  EXPECT_NEAR(li->y, surface, 0.35 * li->uw);
  // Copper (8.96) lies on the floor.
  EXPECT_NEAR(cu->y, Solid::floorY() - 0.35 * cu->uw, 3);
  // Empty the vessel: the paraffin comes down too.
  main::instance->lab.MainLiquid->removeAllChem();
  app->waitMs(3000);
  EXPECT_NEAR(li->y, Solid::floorY() - 0.35 * li->uw, 3);
}

TEST_F(Lumps, HotLumpWarmsTheLiquidAndCools) {
  main::instance->lab.MainLiquid->addVolume(80, chem("H2O"), 20);
  app->waitMs(1500);
  auto cu = main::instance->lab.lumps->produceMass(chem("Cu"), 375, 1000, 20, 80);
  app->waitMs(3000);
  ASSERT_TRUE(cu->isUnderWater);
  EXPECT_LT(cu->temp, 79);
  EXPECT_GT(main::instance->lab.MainLiquid->getAvgTemp(), 20);
  EXPECT_GT(cu->temp, main::instance->lab.MainLiquid->getAvgTemp());
}

TEST_F(Lumps, RemoveAllFadesEveryLumpOut) {
  main::instance->lab.lumps->produceMass(chem("Cu"), 300, 600, 5);
  main::instance->lab.lumps->produceMass(chem("S"), 400, 600, 5);
  main::instance->lab.lumps->removeAllMass();
  EXPECT_EQ(living(), 0);
  app->waitMs(400);
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
}

TEST_F(Lumps, LumpOnTheFloorIsInViewAndTakesATapUnderTheToolStrips) {
  main::instance->lab.MainLiquid->addVolume(80, chem("H2O"), 25);
  auto agcl = main::instance->lab.lumps->produceMass(chem("AgCl"), 300, 900, 1.5, 0, true);
  ASSERT_TRUE(agcl);
  app->waitMs(6000);
  ASSERT_TRUE(agcl->Life);
  // Resting above the drawn floor band (twice the upright surface depth), picture and all.
  const auto box = agcl->que0->stageBounds();
  EXPECT_LT(box.y + box.h, Window::H - 2 * main::instance->lab.MainLiquid->depth);
  // The blender's grab strip covers the bottom of the screen; the lump still gets the tap.
  app->press(agcl->x, agcl->y);
  app->release(agcl->x, agcl->y);
  app->frames(2);
  EXPECT_TRUE(agcl->isHook);
  EXPECT_FALSE(main::instance->lab.MainBlender->dragging);
  // Beside the lump, the strip still pulls its tool.
  app->press(agcl->x + 200, agcl->y);
  app->frames(1);
  EXPECT_TRUE(main::instance->lab.MainBlender->dragging);
  app->release(agcl->x + 200, agcl->y);
}

TEST_F(Lumps, WaterReactiveLightMetalsRideHighAndSkate) {
  main::instance->lab.MainLiquid->addVolume(80, chem("H2O"), 25);
  app->waitMs(1500);
  const double surface = Window::H - main::instance->lab.MainLiquid->liquidY;
  auto na = main::instance->lab.lumps->produceMass(chem("Na"), 375, surface + 40, 3);
  ASSERT_TRUE(na);
  app->waitMs(400);
  double lowest = -1e9, left = 1e9, right = -1e9;
  for (int i = 0; i < 90 && na->Life; ++i) {
    app->frames(1);
    lowest = std::max(lowest, na->y);
    left = std::min(left, na->x), right = std::max(right, na->x);
  }
  // Sodium (0.968) would float all but awash, its middle well under; its hydrogen holds
  // it up with its middle out of the water, and pushes it about.
  EXPECT_LT(lowest, surface);
  EXPECT_GT(right - left, 10);
  // Paraffin, light too but unreactive, keeps to plain floating.
  EXPECT_FALSE(Skater::skates(*main::instance->lab.lumps->produceMass(chem("C25H52"), 200, 300, 3), *main::instance->lab.MainLiquid));
}
