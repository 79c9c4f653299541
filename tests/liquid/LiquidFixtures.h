// A liquid on a 750 × 1334 screen with a small chemical table, recorded hooks and a
// fake audio out; nothing of it outlives the test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/Window.h"
#include "chem/ChemFixtures.h"
#include "liquid/Liquid.h"
#include "sound/FakeAudio.h"
#include "sound/SoundBot.h"
#include "support/Fresh.h"

namespace mixora::liquidtest {

using mixora::testing::ChemRow;

// Each test file gives this class an alias of its own and uses it as the suite name. GoogleTest
// builds a new object for each test, so the recorders below start empty and the counters at zero.
class LiquidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh::freshStatics();
    Database::reset();
    SoundBot::reset();
    platform::Platform p;
    p.audio = &audio;
    platform::install(p);
    for (const char* s : {"Au_Boil", "Au_Freeze"}) audio.add(s, soundtest::silentPcm(1000));
    Window::setSize(750, 1334);
    Database::installChemicals(testing::table(testing::chemHeader(), rows()));
    // Made after the platform, screen size and chemical table are in place, and before hookUp(),
    // which writes into its hooks.
    liquid = std::make_shared<Liquid>();
    hookUp();
  }
  void TearDown() override {
    // The liquid goes first, while the recorders its hooks write to still exist. The platform was
    // given a pointer to the audio member, so it is reset here, before the fixture itself is
    // destroyed.
    liquid.reset();
    engine::Tween::reset();
    SoundBot::reset();
    Database::reset();
    platform::reset();
    Window::setSize(1000, 1000);
  }


 public:
  // Shared with the other liquid fixtures.
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    // Water as in the shipped table.
    ChemRow water("H2O", "Liquid", "Water", "H2O", 18.02, 0, 100);
    water.set(Chem::kDensity1, "0.917").set(Chem::kKH, "4181");
    water.set(Chem::kColor2, "0xFFFFFF").set(Chem::kAlpha2, "0.1").set(Chem::kAlpha4, "0");
    out.push_back(water.line());
    ChemRow litmus("Litmus", "Liquid", "Litmus", "Litmus", 212.18, 0, 100);
    // The tests count on state 4 rows arriving as a solution: pouring 10 adds 9 g of water and 5 g
    // of dissolved reagent.
    litmus.set(Chem::kState, "4").set(Chem::kSol, "999999").set(Chem::kKH, "4180");
    litmus.set(Chem::kColor4, "0x9933CC").set(Chem::kAlpha4, "0.9");
    out.push_back(litmus.line());
    // A shelf base that warms as it is diluted, and a shelf salt solution with the same
    // heat of solution.
    ChemRow warm("Warm", "Liquid", "Warm solution", "W", 40, 318, 1388);
    // Solk and molar mass give 4.45 * 1e4 / 40 = 1112.5 J per gram. The 5 g from a pour of 10,
    // ending in 109 g of water, owe 1112.5 * 5 * (1 - 9 / 109), about 5103 J.
    warm.set(Chem::kState, "4").set(Chem::kSol, "100").set(Chem::kSolk, "4.45").set(Chem::kMOH, "1");
    warm.set(Chem::kDensity1, "2.13").set(Chem::kDensity2, "1.78");
    out.push_back(warm.line());
    ChemRow brine("Brine", "Liquid", "Salt solution", "B", 40, 318, 1388);
    // Solk matches the row above but no acid or base constant is set, and the tests expect no heat
    // from it.
    brine.set(Chem::kState, "4").set(Chem::kSol, "100").set(Chem::kSolk, "4.45");
    out.push_back(brine.line());
    ChemRow eth("EtOH", "Liquid", "Ethanol", "EtOH", 46.07, -114, 78);
    // With 0.79 a first pour of 10 counts as 10 g, or 12.658 mL, and a second adds 7.9 g.
    eth.set(Chem::kDensity2, "0.79").set(Chem::kKH, "2440");
    out.push_back(eth.line());
    // Acids and bases of molar mass 10, so 1 g is 0.1 mol; none of them shows a colour.
    auto acid = [&](const std::string& key, int column, const std::string& k) {
      ChemRow r(key, "Liquid", key, key, 10, -100, 100);
      // The column picks which strength constant the row gets. HA, HNO3 and HCl get the same one,
      // so only their names tell them apart.
      r.set(Chem::kSol, "1000").set(column, k);
      for (int c : {Chem::kAlpha1, Chem::kAlpha2, Chem::kAlpha3, Chem::kAlpha4}) r.set(c, "0");
      out.push_back(r.line());
    };
    acid("HA", Chem::kMH, "1");
    acid("HB", Chem::kPKH, "0.0001");
    acid("MOH", Chem::kMOH, "1");
    acid("BOH", Chem::kKOH, "0.0001");
    acid("HNO3", Chem::kMH, "1");
    acid("HCl", Chem::kMH, "1");
    ChemRow blue("Blue", "Liquid", "Blue", "Blue", 100, 0, 100);
    blue.set(Chem::kColor2, "0x0000FF").set(Chem::kAlpha2, "1");
    out.push_back(blue.line());
    ChemRow pale("Pale", "Liquid", "Pale", "Pale", 100, 0, 100);
    pale.set(Chem::kColor2, "0xFAFAFF").set(Chem::kAlpha2, "1");
    out.push_back(pale.line());
    // Solid at room temperature: dissolved, its volume converts with Density1.
    ChemRow salt("Salt", "Solid", "Salt", "Salt", 58.44, 801, 1465);
    // The two densities differ so that a mix-up shows: adding 1 mL to a dissolved entry adds 2.16
    // g, while the volume of 5 g dissolved is 5 / 1.55 / 5, about 0.645 mL.
    salt.set(Chem::kSol, "36").set(Chem::kDensity1, "2.16").set(Chem::kDensity2, "1.55");
    salt.set(Chem::kColor4, "0x000000").set(Chem::kAlpha4, "0.5");
    out.push_back(salt.line());
    // A blue salt as copper sulfate is, and one that dissolves clear.
    ChemRow blueSalt("BlueSalt", "Solid", "BlueSalt", "BlueSalt", 159.6, 99999, 99999);
    blueSalt.set(Chem::kSol, "22").set(Chem::kDensity1, "3.6");
    blueSalt.set(Chem::kColor4, "0x2A8CE0").set(Chem::kAlpha4, "0.67");
    out.push_back(blueSalt.line());
    ChemRow clearSalt("ClearSalt", "Solid", "ClearSalt", "ClearSalt", 58.44, 801, 1465);
    clearSalt.set(Chem::kSol, "36").set(Chem::kDensity1, "2.16");
    clearSalt.set(Chem::kColor4, "0xFFFFFF").set(Chem::kAlpha4, "0");
    out.push_back(clearSalt.line());
    return out;
  }

  static const Chem* chem(const std::string& name) {
    // An unknown name fails the test but doesn't stop it, as ASSERT_NE can't be used in a function
    // that returns a value; the caller then gets null.
    const Chem* c = Database::GetChem(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

 protected:
  // The lambdas capture the fixture, so it must outlive the liquid's use of them.
  // submergedLumpVolume is left alone here; a test that needs it sets its own.
  void hookUp() {
    Liquid::Hooks& h = liquid->hooks;
    h.createSmoke = [this](double s, double, double) { smokes.push_back(s); };
    h.startSpread = [this](double x, double a) { spreads.emplace_back(x, a); };
    h.boilBubbles = [this](int n) { bubbleCounts.push_back(n); };
    h.startFreeze = [this] { ++freezes; };
    h.pourStop = [this] { ++pourStops; };
    // Counts fills that ran to their end; a fill that is replaced, or whose entry is emptied, adds
    // nothing.
    h.StopPourIn = [this] { ++pourInStops; };
    h.resetSurface = [this] { ++surfaceResets; };
    // Reads the flag at each call, so a test can change it midway.
    h.blenderOpen = [this] { return blending; };
  }

  // The index follows list order and shifts when an earlier entry leaves. To look at an entry
  // after its removal, hold a LiquidMassPtr instead.
  LiquidMass& entry(size_t i) { return *liquid->chemList.at(i); }

  soundtest::FakeAudio audio;
  std::shared_ptr<Liquid> liquid;
  std::vector<double> smokes;
  std::vector<std::tuple<double, double>> spreads;
  std::vector<int> bubbleCounts;
  int freezes = 0, pourStops = 0, pourInStops = 0, surfaceResets = 0;
  bool blending = false;
};

}  // namespace mixora::liquidtest
