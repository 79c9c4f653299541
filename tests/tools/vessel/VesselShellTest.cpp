// The vessel tools in the running app: what the lid, the separator and the filter do
// to pouring and to the gases when the vessel is turned over, and the blender in the
// liquid.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/main.h"
#include "headless/HeadlessApp.h"
#include "support/Lab.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/GasMass.h"
#include "tools/Blender.h"
#include "tools/Cap.h"
#include "tools/Filter.h"
#include "tools/Separator.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {

struct VesselApp : ::testing::Test {
  std::string storage = fresh::uniqueStorage("vessel-tools");
  std::unique_ptr<HeadlessApp> app;
  void SetUp() override { start(); }
  // A fresh app, past the welcome screen, with the library closed again.
  void start() {
    app.reset();
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    run("wait 2400\ntap 375 800\nwait 800\ntap 10 700\nwait 600");
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  void run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    app->run(in, out);
  }
  double foreignGas() const {
    double m = 0;
    for (auto& g : main::instance->lab.MainGas->chemList)
      if (g->name() != "O2" && g->name() != "N2") m += g->mass;
    return m;
  }
};

TEST_F(VesselApp, TurnedOverTheClosedVesselKeepsItsLiquidAndGasesTheFilterOnlyTheLumps) {
  struct Case {
    const char* tool;  // "" for the open vessel
    bool liquidStays, gasStays, trickles;
  };
  for (Case c : {Case{"", false, false, false}, Case{"lid", true, true, false},
                 Case{"separator", true, true, false}, Case{"filter", false, false, true}}) {
    SCOPED_TRACE(c.tool);
    start();
    ASSERT_EQ(main::instance->isWelcome, 2);
    ASSERT_TRUE(main::instance->lab.Running);
    run("pour H2O 100\ngas CO2\nwait 500");
    if (*c.tool) run(std::string("open ") + c.tool + "\nwait 1500");
    EXPECT_EQ(Liquid::capLocked(&main::instance->lab), c.liquidStays);
    EXPECT_EQ(Liquid::filterLocked(&main::instance->lab), c.trickles);
    const double before = main::instance->lab.MainLiquid->realVolume;
    ASSERT_GT(before, 90);
    run("tilt 180\nwait 300");
    // Each pour step of the filter lets 0.2 mL through, no more.
    double v = main::instance->lab.MainLiquid->realVolume;
    for (int i = 0; i < 20; ++i) {
      run("frames 1");
      double now = main::instance->lab.MainLiquid->realVolume;
      if (c.trickles) {
        EXPECT_LE(v - now, 0.2 + 1e-9);
      }
      v = now;
    }
    run("wait 2000");
    const double after = main::instance->lab.MainLiquid->realVolume;
    if (c.liquidStays) {
      EXPECT_NEAR(after, before, 1e-6);
    } else if (c.trickles) {
      EXPECT_TRUE(after < before - 2 && after > before - 0.2 * 150) << after;
    } else {
      EXPECT_LT(after, 1);
    }
    if (c.gasStays) EXPECT_NEAR(foreignGas(), 10, 1e-9);
    else EXPECT_EQ(foreignGas(), 0);
  }
}

TEST_F(VesselApp, BlenderChurnsTheLiquidButNotUpsideDown) {
  run("pour H2O 100\nwait 500\nopen blender\nwait 6000");
  ASSERT_TRUE(main::instance->lab.MainBlender->isOpen);
  EXPECT_DOUBLE_EQ(main::instance->lab.MainBlender->blending, 13);
  EXPECT_TRUE(main::instance->lab.MainLiquid->hooks.blenderOpen());
  EXPECT_GT(main::instance->lab.MainLiquid->ct, 0);  // the blade churns the surface
  // Upside down behind the lid: still turning, but no blend waves reach the liquid.
  run("open lid\nwait 1500\ntilt 180\nwait 1000");
  EXPECT_TRUE(main::instance->lab.MainBlender->isOpen);
  EXPECT_EQ(main::instance->lab.MainLiquid->ct, 0);
  run("open blender\nframes 2");
  EXPECT_FALSE(main::instance->lab.MainBlender->isOpen);
  EXPECT_EQ(main::instance->lab.MainBlender->blending, 1);
  EXPECT_FALSE(main::instance->lab.MainLiquid->hooks.blenderOpen());
}

TEST_F(VesselApp, OpenCommandNamesTheTools) {
  EXPECT_THROW(run("open ladle"), std::runtime_error);
  run("open separator\nwait 1200");
  EXPECT_TRUE(main::instance->lab.MainSeparator->isLock);
  EXPECT_TRUE(main::instance->lab.MainCap->isLock);
  EXPECT_NE(app->state().find("\"Separator\":true,\"antiG\":-1"), std::string::npos) << app->state();
}

}  // namespace
