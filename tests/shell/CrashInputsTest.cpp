// Inputs that once aborted the lab (Box2D asserts even in release builds), each with
// what the lab does instead.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/Loc.h"
#include "app/Macro.h"
#include "app/Window.h"
#include "app/main.h"
#include "matter/LumpRegistry.h"
#include "chem/Chem.h"
#include "chem/Database.h"
#include "headless/HeadlessApp.h"
#include "link/VivUro.h"
#include "liquid/Liquid.h"
#include "matter/Mass.h"
#include "matter/Material.h"
#include "matter/Solid.h"
#include "matter/Soluter.h"
#include "support/Lab.h"

using namespace mixora;
using headless::HeadlessApp;

namespace {
// Feeds a running lab sizes, positions and messages at or beyond what the physics can take, then
// checks that it lives on in the expected state. Each fixture test starts its own lab on its own
// storage file and reads results through the global main::instance. Input goes in by direct calls
// on lumps, solids and liquid, by driver commands given to run(), or by partner messages behind
// the command "receive". Bodies and removals are mostly judged after some frames or a wait.
struct CrashInputs : ::testing::Test {
  std::string storage = fresh::uniqueStorage("crash");
  std::unique_ptr<HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    // The tables arrive with the first frames, not during start-up, and the chemical lookups in
    // the tests depend on them.
    app->frames(2);
    ASSERT_TRUE(Database::reactionsInstalled());
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  static const Chem* chem(const char* k) { return Database::GetChem(k); }
  static int living() {
    int n = 0;
    // Entries may be null or already ended, so the size of the library is no count of lumps.
    for (auto& [key, m] : main::instance->lab.lumps->MassLib) n += m && m->Life;
    return n;
  }
  std::string run(const std::string& line) {
    std::ostringstream out;
    app->command(line, out);
    return out.str();
  }
};
}  // namespace

TEST_F(CrashInputs, PrecipitationResidueIsNoAmount) {
  // KNO3 dissolved to saturation in 100 g of water, plus the float error of a sum.
  Liquid& l = *main::instance->lab.MainLiquid;
  l.addVolume(100, chem("H2O"));
  const double S = Soluter::saturation(*chem("KNO3"), l.getWater()->mass);
  l.addSoloVolume(S, chem("KNO3"));
  l.getSolo(chem("KNO3"))->setMass(S + 1.9e-16 * 64);  // a few ulps over
  Soluter::update(l);
  app->frames(3);
  EXPECT_EQ(living(), 0);
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
  // The excess set above is about 1.2e-14, far inside this tolerance, so the check holds whether
  // update trims it or leaves it.
  EXPECT_NEAR(l.getSolo(chem("KNO3"))->mass, S, 1e-12);  // stays dissolved
}

// A lump of any size: below the minimum none is made, above the screen it is clamped.
TEST_F(CrashInputs, TransferSizesFromNothingToHugeMakeABodyOrNone) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double size;
    bool lump;
  } cases[] = {{0, false}, {1e-9, false}, {-5, false}, {std::nan(""), false}, {inf, false},
               {40, true},  {1e300, true}, {1e9, true}};
  for (auto& k : cases) {
    main::instance->lab.lumps->transferMass("Na", k.size, 25);
    app->frames(2);  // the first update ends a lump without a body
    int n = 0;
    for (auto& [key, m] : main::instance->lab.lumps->MassLib) {
      if (!m || !m->Life) continue;
      ++n;
      ASSERT_TRUE(m->body) << k.size;
      // Bodies are flat, so mass over density is an area; its root is the side of a square of that
      // mass, and SCALE brings it to the units of maxSide().
      const double side = std::sqrt(m->getMass() / m->chem->Density1) * Solid::SCALE;
      EXPECT_LE(side, Solid::maxSide() * 1.001) << k.size;
      EXPECT_TRUE(std::isfinite(m->uw) && m->uw <= Solid::maxSide() / 0.7 * 1.001) << k.size;
      EXPECT_LE(m->que0->imageHeight(), 2 * Solid::maxSide()) << k.size;
    }
    EXPECT_EQ(n, k.lump ? 1 : 0) << k.size;
    // Each case must start from an empty library, or n would also count the lump of the case
    // before.
    main::instance->lab.lumps->removeAllMass();
    app->waitMs(400);
    EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty()) << k.size;
  }
}

TEST_F(CrashInputs, BodiesOutsideThePhysicsLimitsAreNotMade) {
  Solid& w = *main::instance->lab.MainSolid;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const struct {
    double x, w, h;
    const char* shape;
    bool made;
  } cases[] = {{300, 0, 0, "box", false},    {300, 1e-7, 1e-7, "box", false}, {300, 20, 1e-7, "box", false},
               {300, nan, 20, "box", false}, {300, 1e-7, 0, "circle", false}, {nan, 20, 20, "box", false},
               {inf, 20, 20, "box", false},  {300, 1, 1, "box", true},        {300, 1e300, 1e300, "box", true}};
  for (auto& k : cases) {
    auto b = w.AddSolid(k.x, 300, 0, 1, k.w, k.h, k.shape);
    EXPECT_EQ(static_cast<bool>(b), k.made) << k.w << " x " << k.h << " at " << k.x;
    // The bound is the area of the largest square in physics units, which is also its mass at
    // density 1.
    if (b) EXPECT_LE(b->GetMass(), std::pow(Solid::maxSide() / Solid::SCALE, 2) * 1.001);
  }
  // No check follows: a body the solver cannot take would abort the process in these frames.
  app->frames(2);
}

TEST_F(CrashInputs, PartnerTextsThatAbortedAddNothing) {
  main::instance->lab.MainLiquid->addVolume(50, chem("H2O"));
  run("receive paired");
  const double v = main::instance->lab.MainLiquid->getTotalVolume();
  std::string amounts, keys, temps;
  for (int i = 0; i < 5000; ++i) amounts += "1_", keys += "NaCl_", temps += "25_";
  const std::string texts[] = {
      "receive transfer^Na^1e-9^25",
      "receive transfer^Na^1e300^25",
      "receive transfer^Na^NaN^25",
      "receive pour^" + amounts + "^" + keys + "^" + temps + "^1000",
      "receive pour^1e300_^Na_^25_^2000",
  };
  // transferMass makes a clamped lump of 1e300 when called directly, but the same size in a
  // partner's message must give none. v stays the first reading, so the texts may not add up to a
  // change either.
  for (auto& t : texts) {
    run(t);
    app->frames(3);
    EXPECT_EQ(living(), 0) << t.substr(0, 40);
    EXPECT_NEAR(main::instance->lab.MainLiquid->getTotalVolume(), v, 1e-9) << t.substr(0, 40);
  }
  // What a partner may send does arrive through the same path.
  run("receive transfer^Na^40^25");
  app->frames(2);
  EXPECT_EQ(living(), 1);
}

TEST_F(CrashInputs, LumpCommandTakesOnlyPositiveAmounts) {
  for (const char* line : {"lump Na 0 375 600", "lump Na -1 375 600", "lump Na x 375 600", "lump Na nan 375 600"})
    EXPECT_THROW(run(line), std::runtime_error) << line;
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
  // Positive but not above the least lump (0.5 × 0.8 g at this size): said, not skipped.
  for (const char* line : {"lump Na 1e-9 375 600", "lump Na 0.4 375 600"}) {
    // Caught by hand because EXPECT_THROW does not look at the message. 0.4 is tried since it
    // equals the limit and must still be refused.
    try {
      run(line);
      ADD_FAILURE() << line << " made no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("0.4 g"), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(main::instance->lab.lumps->MassLib.empty());
  run("lump Na 2.45 375 600");
  EXPECT_EQ(living(), 1);
  // The driver's grams are the lump's own.
  EXPECT_NEAR(main::instance->lab.lumps->MassLib.begin()->second->getMass(), 2.45, 1e-3);
}

TEST_F(CrashInputs, PourTakesNoSolidAtItsTemperature) {
  for (const char* line : {"pour NaCl 10", "pour CaCO3 3 25", "pour Fe 5 800"}) {
    try {
      run(line);
      ADD_FAILURE() << line << " made no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("use lump"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(main::instance->lab.MainLiquid->realVolume, 0);
  run("pour H2O 10 50");  // liquid at 50 °C
  run("frames 2");
  EXPECT_GT(main::instance->lab.MainLiquid->realVolume, 9);
}

TEST(HeadlessScript, FirstLineFindsTheTablesAndLanguageCodesMatchTheDesktop) {
  const std::string storage = fresh::uniqueStorage("script");
  {
    // No fixture here: its two frames would already have brought the tables in, and the script's
    // first line has to find them. The block ends this app before the loop starts others, as
    // main::instance is shared.
    headless::Options o;
    o.storage = storage;
    o.render = false;
    HeadlessApp app(o);
    std::istringstream script("pour H2O 15\n");
    std::ostringstream out;
    EXPECT_NO_THROW(app.run(script, out));
    ASSERT_TRUE(main::instance->lab.MainLiquid->getWater());
    EXPECT_NEAR(main::instance->lab.MainLiquid->getWater()->mass, 15 * Database::GetChem("H2O")->getDensity(25), 1e-9);
  }
  const std::pair<const char*, const char*> codes[] = {
      {"jp", "jp"}, {"zh", "zh"}, {"tw", "tw"}, {"ko", "ko"}, {"en", "en"},
      {"zh-TW", "tw"}, {"ja_JP.UTF-8", "jp"}, {"ko-KR", "ko"}, {"xx", "en"}};
  for (auto& [code, lg] : codes) {
    headless::Options o;
    o.storage = storage;
    o.render = false;
    o.lang = code;
    HeadlessApp app(o);
    // LG is static and outlives each app. "xx" comes right after "ko-KR", so a value merely left
    // over would read "ko", not "en".
    EXPECT_EQ(Loc::LG, lg) << code;
  }
  std::filesystem::remove(storage);
}

TEST_F(CrashInputs, LumpsAliveAreCappedAndSplittingAtTheCapKeepsTheMass) {
  main::instance->lab.MainLiquid->addVolume(100, chem("H2O"));
  // The remainders spread the lumps over x 50 to 699 and y 300 to 999: i = 20 gives x = 50 + 90 =
  // 140 and y = 300 + 360 = 660.
  for (int i = 0; i < Macro::MAX_LUMPS + 30; ++i)
    main::instance->lab.lumps->produceMass(chem("BaSO4"), 50 + (i * 37) % 650, 300 + (i * 53) % 700, 2);
  EXPECT_EQ(main::instance->lab.lumps->livingLumps(), Macro::MAX_LUMPS);
  EXPECT_FALSE(main::instance->lab.lumps->produceMass(chem("BaSO4"), 300, 300, 2));
  std::shared_ptr<Mass> one;
  for (auto& [key, m] : main::instance->lab.lumps->MassLib)
    if (m && m->Life) one = m;
  ASSERT_TRUE(one);
  const double before = one->getMass();
  auto piece = one->Split(2, 0.8);  // two pieces would pass the cap: one of the same mass
  ASSERT_TRUE(piece);
  EXPECT_EQ(main::instance->lab.lumps->livingLumps(), Macro::MAX_LUMPS);
  // Each of two pieces would have 0.8 / 2 = 0.4 of the side, so 0.16 of the area, together 0.32 of
  // the mass. From 2 g the single piece gets 0.64 g.
  EXPECT_NEAR(piece->getMass(), 2 * before * 0.4 * 0.4, 1e-3 * before);
  app->frames(5);
  EXPECT_LE(main::instance->lab.lumps->livingLumps(), Macro::MAX_LUMPS);
}
