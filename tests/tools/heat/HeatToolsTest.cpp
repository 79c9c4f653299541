// The struck flame, the burner and the cooler in the running app: the gesture
// that lights the flame, what the flame heats, and the bottom tools switching on
// only when fully in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "app/main.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "tools/Blender.h"
#include "tools/Burner.h"
#include "tools/Cooler.h"
#include "tools/Heater.h"
#include "ui/Library.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {

struct HeatTools : ::testing::Test {
  std::string storage = fresh::uniqueStorage("heat");
  std::unique_ptr<HeadlessApp> app;
  double W = 0, H = 0;

  void SetUp() override {
    std::filesystem::remove(storage);
    start();
    auto& icon = *main::instance->LibraryMenuIcon;  // leave the welcome screen once: the flag is saved
    app->press(icon.x, icon.y);
    app->release(icon.x, icon.y);
    start();
    app->frames(1);  // the tables arrive
    W = Window::getWidth();
    H = Window::getHeight();
    app->audio().take();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  void start() {
    app.reset();
    app = fresh::startLab(storage);
  }
  // 40 mL of water at room temperature: a band along the floor.
  void pourWater() {
    main::instance->lab.MainLiquid->addVolume(40, Database::GetChem("H2O"), 25);
    app->frames(5);
  }
  double waterTemp() { return main::instance->lab.MainLiquid->getWater()->temp; }
  double airTemp() { return main::instance->lab.MainGas->chemList.at(0)->temp; }
  std::vector<std::string> sounds() {
    std::vector<std::string> v;
    for (auto& p : app->audio().take()) v.push_back(p.name);
    return v;
  }
  int count(const std::vector<std::string>& v, const char* name) {
    return static_cast<int>(std::count(v.begin(), v.end(), name));
  }
  // A quick swipe from (x, y) straight down by dy, held.
  void swipe(double x, double y, double dy) {
    app->press(x, y);
    app->move(x, y + dy);
  }
};

}  // namespace

TEST(HeaterFlame, ColourOfTheFirstMatchingRowCaseSensitive) {
  struct Case {
    const char* cname;
    bool has;
    uint32_t color;
  } cases[] = {{"Na", true, 0xFFFF00},     {"NaCl", true, 0xFFFF00}, {"KMnO4", true, 0xC080FF},
               {"CuSO4", true, 0x00D7AA},  {"CaCO3", true, 0xCD3900}, {"Al2(SO4)3", true, 0xFFFFFF},
               {"H2O", false, 0},          {"na", false, 0},         {"", false, 0}};
  for (auto& c : cases) {
    auto got = Heater::flameColor(c.cname);
    ASSERT_EQ(got.has_value(), c.has) << c.cname;
    if (c.has) {
      EXPECT_EQ(*got, c.color) << c.cname;
    }
  }
  Heater h;
  std::string na = "Na";
  h.colorFor(&na);
  EXPECT_EQ(h.tint.color, 0xFFFF00u);
  EXPECT_DOUBLE_EQ(h.tint.amount, 0.9);
  std::string water = "H2O";
  h.colorFor(&water);
  EXPECT_EQ(h.tint.amount, 0);
}

TEST_F(HeatTools, StruckFlameHeatsTheGasesOrTheLiquidUnderTheFingerAndGoesOutOnRelease) {
  pourWater();
  const double far = Window::getHeight(10) + 20;
  const double surface = H - main::instance->lab.MainLiquid->liquidY;
  ASSERT_GT(surface, 400 + far);
  swipe(375, 400, far);
  Heater& h = *main::instance->lab.MainHeater;
  ASSERT_TRUE(h.isOpen);
  EXPECT_EQ(h.movHeater->currentFrame(), 2);
  EXPECT_GT(h.movHeater->numChildren(), 0u);
  EXPECT_EQ(count(sounds(), "Au_Light"), 1);

  // Off the liquid: the gases warm, the liquid does not.
  double air = airTemp();
  app->frames(3);
  EXPECT_GT(airTemp(), air);
  EXPECT_DOUBLE_EQ(waterTemp(), 25);

  // Over the liquid: the liquid warms, the gases do not.
  app->move(375, H - 20);
  air = airTemp();
  app->frames(3);
  EXPECT_GT(waterTemp(), 25);
  EXPECT_DOUBLE_EQ(airTemp(), air);
  EXPECT_TRUE(count(sounds(), "Au_Burn_small") >= 1);

  app->release(375, H - 20);
  EXPECT_FALSE(h.isOpen);
  EXPECT_EQ(h.movHeater->currentFrame(), 1);
  EXPECT_EQ(h.movHeater->numChildren(), 0u);
  air = airTemp();
  app->frames(3);
  EXPECT_DOUBLE_EQ(airTemp(), air);
}

// Struck on salt and drawn on to a stone: the salt stops warming and the flame stops
// burning yellow, while the stone, now under it, warms.
TEST_F(HeatTools, StruckFlameHeatsAndColoursOnlyTheLumpUnderItNow) {
  auto& lumps = *main::instance->lab.lumps;
  auto salt = lumps.produceMass(Database::GetChem("NaCl"), W * 0.5, H * 0.9, 6);
  auto stone = lumps.produceMass(Database::GetChem("SiO2"), W * 0.7, H * 0.9, 6);
  ASSERT_TRUE(salt && stone);
  app->waitMs(1500);  // both come to rest on the floor
  const double floorY = salt->que0->stageBounds().y + salt->que0->stageBounds().h / 2;
  const double saltX = salt->x, stoneX = stone->x;
  Heater& h = *main::instance->lab.MainHeater;
  // Pressed above the lumps for a frame first, so the finger takes none of them along.
  app->press(saltX, floorY - Window::getHeight(25));
  app->frames(1);
  app->move(saltX, floorY - Window::getHeight(12));
  app->frames(1);
  app->move(saltX, floorY);
  ASSERT_TRUE(h.isOpen);
  app->frames(30);
  EXPECT_GT(salt->temp, 40);
  EXPECT_EQ(h.tint.color, 0xFFFF00u);
  for (int i = 1; i <= 10; ++i) {
    app->move(saltX + (stoneX - saltX) * i / 10, floorY);
    app->frames(1);
  }
  app->frames(5);
  const double saltThen = salt->temp, stoneThen = stone->temp;
  app->frames(60);
  EXPECT_LE(salt->temp, saltThen);
  EXPECT_GT(stone->temp, stoneThen + 20);
  EXPECT_EQ(h.tint.amount, 0);
  app->release(stoneX, floorY);
}

TEST_F(HeatTools, FlameStaysUnlitWhileTheLibraryIsOpenOrABottomToolIsDragged) {
  // Dragging the burner from its grab area, then on up the screen.
  const double y = H - 30;
  app->press(W - 40, y);
  app->frames(1);
  app->move(W - 80, y);
  app->frames(1);
  ASSERT_TRUE(main::instance->lab.MainBurner->dragging);
  app->move(W - 80, y - Window::getHeight(10) - 20);
  EXPECT_FALSE(main::instance->lab.MainHeater->isOpen);
  app->release(W - 80, y - Window::getHeight(10) - 20);

  main::instance->lab.ReagentLibrary->Open(true);
  app->frames(2);
  swipe(375, 400, Window::getHeight(10) + 20);
  EXPECT_FALSE(main::instance->lab.MainHeater->isOpen);
  app->release(375, 400 + Window::getHeight(10) + 20);
}

TEST_F(HeatTools, BurnerHeatsOnlyWhenFullyInAndLiftsTheVesselOnTheWay) {
  pourWater();
  Burner& b = *main::instance->lab.MainBurner;
  Cooler& c = *main::instance->lab.MainCooler;
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(c.x, -W);

  // Almost all the way in: the lift, but no heat.
  b.x = -0.95 * W;
  b.updateContent();
  EXPECT_EQ(b.isOpen, 0);
  EXPECT_NEAR(main::instance->lab.MainLiquid->y, -Window::getHeight(1.7) * 0.95, 1e-9);
  EXPECT_NEAR(main::instance->lab.MassPlace->y, main::instance->lab.MainLiquid->y, 1e-9);
  EXPECT_NEAR(main::instance->lab.MainRoundCorner->y, main::instance->lab.MainLiquid->y, 1e-9);
  EXPECT_NEAR(main::instance->lab.MainBlender->theBlade->y, main::instance->lab.MainLiquid->y, 1e-9);
  app->frames(5);
  EXPECT_DOUBLE_EQ(waterTemp(), 25);
  b.x = 0;
  b.updateContent();

  // Dragged in by the finger from its grab area at the right of the bottom band.
  const double y = H - 30;
  app->press(W - 20, y);
  for (int i = 1; i <= 20; ++i) {
    app->frames(1);
    app->move(W - 20 - 30 * i, y);
  }
  app->frames(1);
  app->release(W - 620, y);
  app->waitMs(400);
  EXPECT_EQ(b.x, -W);
  ASSERT_EQ(b.isOpen, 1);
  EXPECT_FALSE(c.visible);
  EXPECT_NEAR(main::instance->lab.MainLiquid->y, -Window::getHeight(1.7), 1e-9);
  auto played = sounds();
  EXPECT_EQ(count(played, "Au_CapOn"), 1);
  EXPECT_GT(count(played, "Au_Swipe"), 0);
  EXPECT_GT(waterTemp(), 25);
  EXPECT_NE(std::find(main::instance->frameSteps.begin(), main::instance->frameSteps.end(), "burner"), main::instance->frameSteps.end());
  app->waitMs(1000);
  EXPECT_DOUBLE_EQ(b.light->alpha, 1);

  // Paused, nothing heats.
  main::instance->lab.Running = false;
  double t = waterTemp();
  app->frames(3);
  EXPECT_DOUBLE_EQ(waterTemp(), t);
  main::instance->lab.Running = true;

  // Open toggles it out again.
  b.Open();
  app->waitMs(1100);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.isOpen, 0);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(main::instance->lab.MainLiquid->y, 0);
  EXPECT_EQ(count(sounds(), "Au_CapOff"), 1);
  EXPECT_DOUBLE_EQ(b.light->alpha, 0);
}

TEST_F(HeatTools, CoolerCoolsOnlyAtOffsetExactlyZeroAndHidesTheBurner) {
  pourWater();
  Burner& b = *main::instance->lab.MainBurner;
  Cooler& c = *main::instance->lab.MainCooler;
  c.Open();
  app->waitMs(1100);
  EXPECT_EQ(c.x, 0);
  ASSERT_EQ(c.isOpen, 1);
  EXPECT_FALSE(b.visible);
  EXPECT_NEAR(main::instance->lab.MainLiquid->y, -Window::getHeight(1.7), 1e-9);
  EXPECT_LT(waterTemp(), 25);

  // Pulled past the shown page against the rubber band it is off.
  c.x = 3;
  c.updateContent();
  EXPECT_EQ(c.isOpen, 0);
  EXPECT_TRUE(b.visible);
  double t = waterTemp();
  app->frames(1);
  EXPECT_GE(waterTemp(), t);
  c.x = 0;
  c.updateContent();
  EXPECT_EQ(c.isOpen, 1);
}

TEST_F(HeatTools, ToolInHidesTheOtherSoItsGrabAreaIsNotThere) {
  const double y = H - 30;
  // At rest the burner is grabbed at the right, the cooler at the left.
  EXPECT_TRUE(main::instance->lab.MainBurner->contains(app->stage().hitTarget(W - 40, y)));
  EXPECT_TRUE(main::instance->lab.MainCooler->contains(app->stage().hitTarget(40, y)));
  main::instance->lab.MainBurner->Open();
  app->waitMs(1100);
  ASSERT_EQ(main::instance->lab.MainBurner->isOpen, 1);
  // The cooler's corner now belongs to the burner, which is pulled out from there.
  EXPECT_TRUE(main::instance->lab.MainBurner->contains(app->stage().hitTarget(40, y)));
  EXPECT_FALSE(main::instance->lab.MainCooler->contains(app->stage().hitTarget(40, y)));
}

TEST_F(HeatTools, OneSwipeSoundPerSlide) {
  Burner& b = *main::instance->lab.MainBurner;
  // Dragged all the way in, a pixel a frame: one swish as it leaves its place.
  for (int px = 1; px <= static_cast<int>(W); ++px) {
    b.x = -px;
    b.updateContent();
    app->frames(1);
  }
  EXPECT_EQ(count(sounds(), "Au_Swipe"), 1);
  // Nudged back by less than a step after a rest: no swish; slid out: one more.
  app->waitMs(500);
  b.x = -W + 10;
  b.updateContent();
  EXPECT_EQ(count(sounds(), "Au_Swipe"), 0);
  b.x = -W;
  b.updateContent();
  app->waitMs(500);
  b.Open();
  app->waitMs(1100);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(count(sounds(), "Au_Swipe"), 1);
}
