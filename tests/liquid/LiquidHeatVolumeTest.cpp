#include <cmath>

#include "LiquidFixtures.h"

namespace mixora::liquidtest {
namespace {

using HeatVolume = LiquidTest;

TEST_F(HeatVolume, UndissolvedEntriesStayBetweenMeltingAndBoilingPoints) {
  liquid->addVolume(50, chem("H2O"));
  LiquidMass& w = entry(0);
  for (int i = 0; i < 200; ++i) liquid->addThermal(-50);
  EXPECT_DOUBLE_EQ(w.temp, 0);
  EXPECT_DOUBLE_EQ(w.mass, 50);
  EXPECT_GT(w.iceShare, 0);  // at 0 °C it freezes rather than cools

  w.iceShare = 0;
  w.setTemp(100);
  for (int i = 1; i <= 3; ++i) {
    liquid->addThermal(5);
    EXPECT_DOUBLE_EQ(w.temp, 100);
    EXPECT_NEAR(w.mass, 50 - 0.002 * i, 1e-12);
  }

  // Dissolved entries are not bounded.
  liquid->addSoloVolume(1, chem("HA"));
  entry(1).setTemp(150);
  entry(1).addThermal(1);
  EXPECT_GT(entry(1).temp, 150);
}

TEST_F(HeatVolume, HeatingIsCappedPerCallCoolingIsNot) {
  liquid->addVolume(0.1, chem("EtOH"));  // KH 2440, from -114 to 78 °C
  LiquidMass& e = entry(0);
  liquid->addThermal(5);  // 5000 / 2440 / 0.1 ≈ 20 °C, cut to 1
  EXPECT_DOUBLE_EQ(e.temp, 26);
  liquid->addThermal(-0.5);  // -500 / 2440 / 0.1 ≈ -2.05 °C, uncut
  EXPECT_NEAR(e.temp, 26 - 500 / 2440.0 / 0.1, 1e-12);

  // Dissolved entries take the heat unchanged: a thousand times less.
  liquid->addSoloVolume(10, chem("HA"));  // KH 1000
  liquid->addThermal(5);
  EXPECT_NEAR(entry(1).temp, 25 + 5 / 1000.0 / 10, 1e-12);
}

TEST_F(HeatVolume, ANegligibleMassCannotDriveItsTemperature) {
  liquid->addVolume(100, chem("H2O"));
  entry(0).setTemp(80);
  // 1e-300 g once reached -1.4e297 °C: the pull towards 25 °C divided by its mass.
  liquid->addSoloVolume(1e-300, chem("Salt"));
  liquid->addSoloVolume(0.02, chem("HA"));
  entry(1).setTemp(80);
  entry(2).setTemp(80);
  for (int i = 0; i < 100; ++i) {
    liquid->calcTemp();
    for (auto& e : liquid->chemList) {
      EXPECT_GE(e->temp, 25) << e->chem->CName << " frame " << i;
      EXPECT_LE(e->temp, 80) << e->chem->CName << " frame " << i;
    }
  }
  // No cooling goes below absolute zero.
  entry(2).setTemp(-270);
  for (int i = 0; i < 10; ++i) entry(2).addThermal(-1e6);
  EXPECT_EQ(entry(2).temp, LiquidMass::kAbsoluteZero);
}

TEST_F(HeatVolume, StrongHeatTriesSmoke) {
  liquid->addVolume(10, chem("H2O"));
  liquid->addThermal(10);
  EXPECT_TRUE(smokes.empty());
  liquid->addThermal(11);
  ASSERT_EQ(smokes.size(), 1u);
  EXPECT_DOUBLE_EQ(smokes[0], 11.0 / 5000);
}

TEST_F(HeatVolume, RelaxationIsSlowForLargeMasses) {
  liquid->addVolume(100, chem("H2O"));
  entry(0).setTemp(75);
  liquid->calcTemp();
  // Alone in the list it is its own average, so only the pull to 25 °C acts.
  EXPECT_NEAR(entry(0).temp, 75 - 25 / 4181.0 / 100, 1e-12);
  ASSERT_EQ(smokes.size(), 1u);
  EXPECT_NEAR(smokes[0], (entry(0).temp - 25) / 40, 1e-12);
}

TEST_F(HeatVolume, EntriesPullTowardsTheAverage) {
  liquid->addVolume(10, chem("H2O"));
  liquid->addVolume(10, chem("EtOH"));
  entry(0).setTemp(60);  // EtOH stays at 25
  liquid->calcTemp();
  double w = 60 - 35 * 0.5 / 4181 / 10;  // towards room temperature
  double avg = (10 * w + 10 * 25) / 20;
  w -= (w - avg) / 4181 / 10;  // towards the average
  EXPECT_NEAR(entry(0).temp, w, 1e-12);
  double avg2 = (10 * w + 10 * 25) / 20;
  EXPECT_NEAR(entry(1).temp, 25 - (25 - avg2) / 2440 / 10, 1e-12);
  // 35 > 15 and the 17.5 above the average > 10 each try a puff for the water.
  ASSERT_EQ(smokes.size(), 2u);
}

TEST_F(HeatVolume, AHotMixMakesWavesAndBubbles) {
  // A big, slow dissolved entry holds the mix far above room temperature.
  liquid->addSoloVolume(1000, chem("HA"));
  entry(0).setTemp(225);
  for (int f = 0; f < 400; ++f) liquid->calcTemp();
  // D is cut to 100: waves with chance 0.08 and amount 8, four bubbles with chance 0.4.
  EXPECT_GT(spreads.size(), 10u);
  EXPECT_LT(spreads.size(), 60u);
  for (auto& [x, amount] : spreads) {
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 750);
    EXPECT_DOUBLE_EQ(amount, 8);
  }
  EXPECT_GT(bubbleCounts.size(), 120u);
  EXPECT_LT(bubbleCounts.size(), 200u);
  for (int n : bubbleCounts) EXPECT_EQ(n, 4);
  // Hot, but nothing in it boils: no boiling sound.
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);

  // Just above boiling: no waves, and (D - 20) / 20 bubbles rounded halves up.
  spreads.clear();
  bubbleCounts.clear();
  entry(0).setTemp(75.05);
  for (int f = 0; f < 300; ++f) liquid->calcTemp();
  EXPECT_TRUE(spreads.empty());
  ASSERT_FALSE(bubbleCounts.empty());
  for (int n : bubbleCounts) EXPECT_EQ(n, 2);  // just over 30 / 20 = 1.5
}

// The boil is heard only while a liquid in the vessel boils, louder the harder it
// boils; hot water short of its boiling point, or a dry vessel, is silent.
TEST_F(HeatVolume, TheBoilIsHeardOnlyWhileSomethingBoils) {
  struct Case {
    double temp;
    double vigour;
  } cases[] = {{25, 0}, {75, 0}, {94, 0}, {97, 0.5}, {100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    liquid->removeAllChem();
    liquid->addVolume(100, chem("H2O"));
    entry(0).setTemp(c.temp);
    EXPECT_NEAR(liquid->boilVigour(), c.vigour, 1e-9);
    liquid->boilSound();
    const int ch = SoundBot::streamChannel("Au_Boil");
    if (c.vigour == 0) {
      EXPECT_EQ(ch, -1);
    } else {
      ASSERT_GE(ch, 0);
      EXPECT_NEAR(audio.channel(ch).volume, 0.035 + 0.05 * c.vigour, 1e-9);
    }
  }
  liquid->removeAllChem();
  liquid->boilSound();
  EXPECT_EQ(SoundBot::streamChannel("Au_Boil"), -1);
}

TEST_F(HeatVolume, ViscosityAndFreezingFollowTheWater) {
  liquid->addVolume(10, chem("H2O"));
  liquid->addVolume(10, chem("EtOH"));
  entry(1).setTemp(-50);  // only the water's temperature counts
  liquid->getTotalVolume();
  EXPECT_NEAR(liquid->visco, 0.66, 1e-12);

  entry(0).setTemp(1.43);
  liquid->getTotalVolume();
  EXPECT_NEAR(liquid->visco, 0.7 - 1 / 1.43, 1e-12);
  EXPECT_NEAR(liquid->visco, 0.0007, 1e-4);
  EXPECT_FALSE(liquid->isFrozen);

  // Near 0 °C it stays liquid, thick, until half of it is ice.
  entry(0).setTemp(1.42);
  liquid->getTotalVolume();
  EXPECT_EQ(liquid->visco, 0.02);
  EXPECT_FALSE(liquid->isFrozen);
  entry(0).setTemp(0);
  entry(0).iceShare = 0.5;
  liquid->getTotalVolume();
  EXPECT_EQ(liquid->visco, 0);
  EXPECT_TRUE(liquid->isFrozen);
  EXPECT_EQ(freezes, 1);
  EXPECT_EQ(audio.sounding("Au_Freeze"), 1);
  EXPECT_TRUE(smokes.empty());

  // Staying frozen tries a puff of strength 1 each time instead of a new freeze.
  liquid->getTotalVolume();
  EXPECT_EQ(freezes, 1);
  ASSERT_EQ(smokes.size(), 1u);
  EXPECT_EQ(smokes[0], 1);

  entry(0).setTemp(1 / 0.7 + 1e-6);
  liquid->getTotalVolume();
  EXPECT_FALSE(liquid->isFrozen);
  EXPECT_GT(liquid->visco, 0);
}

TEST_F(HeatVolume, WithoutWaterTheAverageDecides) {
  struct Case {
    double temp;
    bool frozen;
  } cases[] = {{25, false}, {1.43, false}, {1.42, true}, {0.5, true}, {-30, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    liquid->removeAllChem();
    liquid->isFrozen = false;
    liquid->addVolume(10, chem("EtOH"));
    entry(0).setTemp(c.temp);
    liquid->getTotalVolume();
    EXPECT_EQ(liquid->isFrozen, c.frozen);
    if (!c.frozen) {
      EXPECT_NEAR(liquid->visco, 0.7 - 1 / c.temp, 1e-12);
    }
  }
}

TEST_F(HeatVolume, EmptyVessel) {
  EXPECT_EQ(liquid->getTotalVolume(), 0);
  EXPECT_DOUBLE_EQ(liquid->visco, 0.7);
  EXPECT_FALSE(liquid->isFrozen);
  EXPECT_EQ(liquid->getDensity(), 0);
  EXPECT_EQ(liquid->getTotalMass(), 0);
  EXPECT_TRUE(std::isnan(liquid->getAvgTemp()));
  liquid->calcTemp();
  EXPECT_EQ(audio.sounding("Au_Boil"), 0);
  EXPECT_TRUE(bubbleCounts.empty());
  liquid->calcVolume();
  EXPECT_EQ(liquid->realVolume, 0);
  EXPECT_FALSE(liquid->visible);
}

TEST_F(HeatVolume, VolumeIsCappedAtEightyPercentOfTheScreen) {
  EXPECT_NEAR(liquid->getCapVolume(), 216.03, 0.005);
  liquid->addVolume(200, chem("H2O"));
  liquid->addSoloVolume(250, chem("HA"));  // a fifth of its own volume: 50 mL
  liquid->calcVolume();
  EXPECT_NEAR(liquid->realVolume, 172.82, 0.005);
  EXPECT_DOUBLE_EQ(liquid->liquidVolume, liquid->realVolume * Window::getRes());
  EXPECT_DOUBLE_EQ(liquid->getTotalMass(), 450);  // masses are not cut
  EXPECT_DOUBLE_EQ(liquid->getTotalVolume(), 250);
  EXPECT_TRUE(liquid->visible);

  // Emptying hides the liquid, stops a pour once and brings the surface home.
  liquid->addVolume(-1000);
  liquid->calcVolume();
  liquid->calcVolume();
  EXPECT_EQ(liquid->realVolume, 0);
  EXPECT_FALSE(liquid->visible);
  EXPECT_EQ(pourStops, 1);
  EXPECT_EQ(surfaceResets, 2);
}

TEST_F(HeatVolume, SubmergedLumpsAddATenthOfTheirVolumeUnlessFrozen) {
  liquid->hooks.submergedLumpVolume = [] { return 50.0; };
  liquid->addVolume(20, chem("H2O"));
  liquid->calcVolume();
  EXPECT_DOUBLE_EQ(liquid->realVolume, 25);
  entry(0).setTemp(0);
  entry(0).iceShare = 1;
  liquid->calcVolume();
  EXPECT_TRUE(liquid->isFrozen);
  EXPECT_DOUBLE_EQ(liquid->realVolume, 20);
}

// The heating curve's plateaus: water at 0 °C freezes before it cools, ice warms to
// 0 °C and melts before the water warms; freezing all of it takes 333.5 J/g.
TEST_F(HeatVolume, WaterFreezesAndMeltsOnAPlateau) {
  liquid->addVolume(50, chem("H2O"));
  LiquidMass& w = entry(0);
  w.setTemp(2);
  // Each step takes 50 J·1000 from 50 g: 0.239 K of water.
  const double step = 50.0 * 1000 / 4181 / 50;
  int steps = 0;
  while (w.iceShare < 1 && steps < 10000) {
    liquid->addThermal(-50);
    ++steps;
    if (w.iceShare > 0 && w.iceShare < 1) EXPECT_DOUBLE_EQ(w.temp, 0);
  }
  ASSERT_DOUBLE_EQ(w.iceShare, 1);
  // 2 K to the point and 333.5 J/g to freeze it, in steps of `step` kelvins.
  EXPECT_NEAR(steps * step, 2 + 333.5 / 4.181, step + 1e-9);
  const double t0 = w.temp;
  liquid->addThermal(-50);  // ice cools on, at about half water's heat capacity
  EXPECT_NEAR(w.temp - t0, -step * 4.181 / 2.09, 1e-9);
  w.tempCheck();
  EXPECT_LT(w.temp, 0);
  int melt = 0;
  while (w.iceShare > 0 && melt < 10000) {
    liquid->addThermal(50);
    ++melt;
    if (w.iceShare > 0 && w.iceShare < 1) EXPECT_DOUBLE_EQ(w.temp, 0);
  }
  EXPECT_NEAR(melt * step, 333.5 / 4.181, 2 * step);
  liquid->addThermal(50);
  EXPECT_GT(w.temp, 0);
}

}  // namespace
}  // namespace mixora::liquidtest
