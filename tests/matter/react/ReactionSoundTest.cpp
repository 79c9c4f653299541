// What a reaction sounds like in the running lab: gas coming out of the liquid fizzes,
// as loud and as dense as the gas comes, and the flame's roar is kept for flames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/main.h"
#include "chem/Database.h"
#include "chem/Reaction.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "matter/GasRate.h"
#include "matter/LumpRegistry.h"
#include "sound/Fizz.h"
#include "sound/SoundBot.h"
#include "soundcheck/SoundCheck.h"
#include "support/Lab.h"

using namespace mixora;

namespace {

struct ReactionSound : ::testing::Test {
  std::string storage = fresh::uniqueStorage("reactsound");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->frames(2);
    ASSERT_TRUE(Database::reactionsInstalled());
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
  static const Reaction& reaction(const char* key) {
    const Reaction* r = Database::GetMassReaction(key);
    EXPECT_TRUE(r) << key;
    return *r;
  }
  int played(const char* name) {
    int n = 0;
    for (auto& p : app->audio().take()) n += p.name == name;
    return n;
  }
};

// The rates the sound tool measures its fast and slow fizz at are the table's own.
TEST_F(ReactionSound, GasRatesOfTheTableSpanTheFizz) {
  for (const char* fast : {"Zn_HCl", "CaCO3_HCl"}) {
    const double r = GasRate::lumpInLiquid(reaction(fast));
    EXPECT_GT(r, soundcheck::kFastFizz / 3) << fast;
    EXPECT_LT(r, soundcheck::kFastFizz * 3) << fast;
  }
  const double slow = GasRate::lumpInLiquid(reaction("CaCO3_CH3COOH"));
  EXPECT_GT(slow, soundcheck::kSlowFizz / 3);
  EXPECT_LT(slow, soundcheck::kSlowFizz * 3);
  // A reaction that gives off no gas makes no fizz.
  EXPECT_EQ(GasRate::inLiquid(reaction("AgNO3_NaCl")), 0);
  EXPECT_EQ(GasRate::gasPerExtent(reaction("CaCO3_HCl")), 1);
}

TEST_F(ReactionSound, ZincInAcidFizzesAndStopsWhenTakenOut) {
  main::instance->lab.MainLiquid->addVolume(80, Database::GetChem("HCl"), 25);
  app->frames(20);
  main::instance->lab.lumps->produceMass(Database::GetChem("Zn"), 375, 1100, 6, 0);
  app->waitMs(3000);
  EXPECT_GT(Fizz::heard(), soundcheck::kFastFizz / 10);
  EXPECT_GE(SoundBot::streamChannel("Au_Fizz"), 0);
  EXPECT_EQ(played("Au_Burn_small"), 0);  // a fizz, not a flame
  main::instance->lab.lumps->removeAllMass();
  app->waitMs(2000);
  EXPECT_EQ(Fizz::heard(), 0);
  EXPECT_LT(SoundBot::streamChannel("Au_Fizz"), 0);
}

}  // namespace
