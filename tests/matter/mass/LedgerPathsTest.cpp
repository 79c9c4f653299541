// The paths where grams used to be made or lost, each run as a student would (the
// driver's lump grams are the lump's own) and checked against its real totals; after
// every one, each element's grams balance.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/main.h"
#include "chem/Ledger.h"
#include "headless/HeadlessApp.h"
#include "liquid/Liquid.h"
#include "matter/Inventory.h"
#include "matter/LumpRegistry.h"
#include "matter/Mass.h"
#include "support/Lab.h"

using namespace mixora;

namespace {

// Grams of a chemical in the liquid (dissolved or not), in lumps, and in both.
double inLiquid(const std::string& k) {
  double g = 0;
  for (auto& e : main::instance->lab.MainLiquid->chemList)
    if (e->Life && e->chem->CName == k) g += e->mass;
  return g;
}
double inLumps(const std::string& k) {
  double g = 0;
  for (auto& [key, m] : main::instance->lab.lumps->MassLib)
    if (m && m->Life && m->chem && m->chem->CName == k) g += m->getMass();
  return g;
}
double anywhere(const std::string& k) { return inLiquid(k) + inLumps(k); }

struct Path {
  const char* name;
  const char* script;
  std::function<void()> check;  // the path's own figure
};

const Path kPaths[] = {
    {"SaturatedLumpGivesWhatDissolves", "pour H2O 10;lump NaCl 9.8 375 1150;wait 6000",
     [] { EXPECT_NEAR(anywhere("NaCl"), 9.8, 0.02); }},
    {"DryShakeKeepsTheLump", "lump SiO2 9.8 375 1200;frames 60;shake 40;frames 5",
     [] { EXPECT_NEAR(inLumps("SiO2"), 9.8, 0.05); }},
    {"LiquidDissolvingKeepsTheWater", "pour H2O 50;pour CH3COOC2H5 20;frames 2",
     [] { EXPECT_NEAR(inLiquid("H2O"), 50, 1e-6); }},
    {"GoldInAquaRegiaGramForGram", "pour HNO3 20;pour HCl 20;lump Au 4.9 375 1200;frames 600",
     [] { EXPECT_NEAR(anywhere("Au"), 4.9, 0.02); }},
    {"MeltingLeadJoinsTheLiquid", "pour H2O 50;lump Pb 4.9 375 300 400;frames 1500",
     [] { EXPECT_NEAR(anywhere("Pb"), 4.9, 0.02); }},
    {"SmallPrecipitateIsCarried", "pour H2O 60;pour AgNO3 0.4;pour KI 0.4;wait 6000",
     [] { EXPECT_GT(anywhere("AgI"), 0.2); }},
    {"ProductLeftWhenTheReactionEndsShows", "pour H2O 50;pour AgNO3 1;pour HCl 5;frames 900",
     [] { EXPECT_GT(anywhere("AgCl"), 0.3); }},
    // What is left of the shrunk lump stays in the vessel as grains.
    {"ShrunkMagnesiumStaysInTheVessel", "pour H2O 60;lump CuSO4 2 375 700;wait 12000;lump Mg 0.5 375 700;wait 50000",
     [] {
       EXPECT_GT(anywhere("Cu"), 0.2);
       EXPECT_GT(anywhere("Mg"), 0.1);
     }},
    {"FirstPourKeepsItsTemperature", "pour H2O 150 90;frames 2",
     [] { EXPECT_NEAR(main::instance->lab.MainLiquid->chemList.at(0)->temp, 90, 2); }},
};

class Paths : public ::testing::TestWithParam<Path> {
 protected:
  std::string storage = fresh::uniqueStorage("ledger-paths");
  std::unique_ptr<headless::HeadlessApp> app;
  void SetUp() override {
    std::filesystem::remove(storage);
    app = fresh::startLab(storage);
    app->waitMs(3000);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove(storage);
  }
};

TEST_P(Paths, NothingMadeOrLost) {
  std::stringstream script(GetParam().script);
  std::ostringstream out;
  for (std::string line; std::getline(script, line, ';');) app->command(line, out);
  GetParam().check();
  const Lab& lab = main::instance->lab;
  const Ledger::Grams inflow = lab.ledger->scale();
  for (auto& [el, grams] : lab.ledger->balance(inventory(lab))) {
    auto it = inflow.find(el);
    EXPECT_LE(std::fabs(grams), std::max(0.005 * (it == inflow.end() ? 0 : it->second), 0.01)) << el;
  }
}

INSTANTIATE_TEST_SUITE_P(Ledger, Paths, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// A pour over the rim reports every entry that left, also one that left whole, and the
// ledger counts it as gone.
TEST(LedgerPour, ReportCarriesWhatLeftAndTheLedgerCountsIt) {
  auto storage = fresh::uniqueStorage("ledger-pour");
  std::filesystem::remove(storage);
  {
    auto app = fresh::startLab(storage);
    app->waitMs(3000);
    std::ostringstream out;
    app->command("pour H2O 20", out);
    app->command("pour CuCl2 2", out);
    app->frames(2);
    Liquid& l = *main::instance->lab.MainLiquid;
    l.takePourSnapshot();
    l.pourOut(l.realVolume + 50);  // all of it
    const std::string report = l.pourReport(1);
    EXPECT_NE(report.find("CuCl2"), std::string::npos) << report;
    EXPECT_NE(report.find("H2O"), std::string::npos) << report;
    EXPECT_GT(main::instance->lab.ledger->left["CuCl2"], 0.5);
  }
  std::filesystem::remove(storage);
}

}  // namespace
