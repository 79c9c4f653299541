// Readings no phone gives, through the driver into a running lab: the liquid and the lumps in
// it must come through whole.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/main.h"
#include "device/Ameter.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "support/Lab.h"

using namespace mixora;

TEST(AccelInLab, AWildReadingLeavesTheLiquidAndItsLumpsWhole) {
  // All three readings are finite as doubles, though 1e300 would overflow a float. Each one gets a
  // newly started lab, so damage from one cannot reach the next.
  for (const char* wild : {"accel 0 0 17", "accel 1e38 1e38 0", "accel 0 1 -1e300"}) {
    std::string storage = fresh::uniqueStorage("accel");
    std::filesystem::remove(storage);
    auto app = fresh::startLab(storage);
    std::ostringstream out;
    for (const char* line : {"wait 2400", "pour H2O 100", "lump Zn 3 375 900", "wait 1500", wild,
                             "wait 100", "tilt 0", "wait 2000"})
      app->command(line, out);
    Liquid& liquid = *main::instance->lab.MainLiquid;
    EXPECT_TRUE(std::isfinite(liquid.depth)) << wild;
    // A NaN volume fails this comparison too, so it needs no finite check of its own.
    EXPECT_GT(liquid.realVolume, 50) << wild;
    int lumps = 0;
    for (auto& [key, lump] : main::instance->lab.lumps->MassLib)
      if (lump && lump->Life) {
        ++lumps;
        EXPECT_TRUE(std::isfinite(lump->x) && std::isfinite(lump->y)) << wild;
      }
    // The loop above checks nothing once the lump is gone, so this count is what catches a lost
    // one.
    EXPECT_EQ(lumps, 1) << wild;
    app.reset();
    std::filesystem::remove(storage);
  }
}
