#include <cmath>

#include "LiquidFixtures.h"
#include "engine/Timers.h"
#include "engine/Tween.h"

namespace mixora::liquidtest {
namespace {

using Contents = LiquidTest;

// Moves the app clock and the tweens on it to ms.
void at(double ms) {
  engine::Timers::advanceTo(ms);
  engine::Tween::stepAll(ms);
}

TEST_F(Contents, WaterMergesByMassWeightedTemperature) {
  liquid->addVolume(20, chem("H2O"));
  ASSERT_EQ(liquid->chemList.size(), 1u);
  EXPECT_DOUBLE_EQ(entry(0).mass, 20);
  EXPECT_DOUBLE_EQ(entry(0).temp, 25);
  EXPECT_FALSE(entry(0).isSolute());

  liquid->addVolume(10, chem("H2O"), 85);
  ASSERT_EQ(liquid->chemList.size(), 1u);
  EXPECT_DOUBLE_EQ(entry(0).mass, 30);
  EXPECT_DOUBLE_EQ(entry(0).temp, 45);
  EXPECT_DOUBLE_EQ(entry(0).tomass, 30);
}

TEST_F(Contents, NewEntryTakesAmountAsGramsLaterAddsUseDensity) {
  liquid->addVolume(10, chem("EtOH"), 60);  // the first pour keeps its temperature
  ASSERT_EQ(liquid->chemList.size(), 1u);
  EXPECT_DOUBLE_EQ(entry(0).mass, 10);
  EXPECT_DOUBLE_EQ(entry(0).temp, 60);
  EXPECT_NEAR(entry(0).getVolume(), 12.658, 1e-3);
  liquid->addVolume(10, chem("EtOH"));
  EXPECT_NEAR(entry(0).mass, 17.9, 1e-12);
}

TEST_F(Contents, SolutionReagentArrivesWithNinetyPercentWater) {
  liquid->addVolume(10, chem("Litmus"));
  ASSERT_EQ(liquid->chemList.size(), 2u);
  EXPECT_EQ(entry(0).chem->CName, "H2O");
  EXPECT_FALSE(entry(0).soluted);
  EXPECT_DOUBLE_EQ(entry(0).mass, 9);
  EXPECT_EQ(entry(1).chem->CName, "Litmus");
  EXPECT_TRUE(entry(1).soluted);
  EXPECT_DOUBLE_EQ(entry(1).mass, 5);

  // A second pour merges into both entries and brings the same share as the first.
  liquid->addVolume(10, chem("Litmus"));
  ASSERT_EQ(liquid->chemList.size(), 2u);
  EXPECT_DOUBLE_EQ(entry(0).mass, 18);
  EXPECT_DOUBLE_EQ(entry(1).mass, 10);
}

// A shelf acid or base gives its heat as it is diluted beyond shelf strength (0.9 g of
// water per 0.5 g), whichever is poured into which; poured alone it stays as it was,
// and a shelf salt solution gives none.
TEST_F(Contents, ShelfSolutionsWarmOnlyAsTheyAreDiluted) {
  const Chem* warm = chem("Warm");
  const double perGram = warm->Solk * 1e4 / warm->Mm;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, double>> pours;
    double heat;  // J still to give after the pours
  } cases[] = {
      {"alone", {{"Warm", 10}}, 0},
      {"into water", {{"H2O", 100}, {"Warm", 10}}, perGram * 5 * (1 - 1.8 * 5 / 109)},
      {"water onto it", {{"Warm", 10}, {"H2O", 100}}, perGram * 5 * (1 - 1.8 * 5 / 109)},
      {"salt solution", {{"H2O", 100}, {"Brine", 10}}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    liquid->removeAllChem();
    for (auto& [name, ml] : c.pours) {
      liquid->addVolume(ml, chem(name));
      liquid->takeDilutionHeat();
    }
    EXPECT_NEAR(liquid->pendingSolutionHeat(), c.heat, 1e-9);
    liquid->releaseSolutionHeat();
    EXPECT_NEAR(entry(0).temp, c.heat > 0 ? 25.9 : 25, 1e-9);
  }
  // Pouring half out gives nothing back; topping up gives only the further dilution.
  liquid->removeAllChem();
  liquid->addVolume(100, chem("H2O"));
  liquid->addVolume(10, chem("Warm"));
  liquid->takeDilutionHeat();
  liquid->releaseSolutionHeat();
  const double left = liquid->pendingSolutionHeat();
  for (auto& e : liquid->chemList) e->setMass(e->mass / 2);
  liquid->takeDilutionHeat();
  EXPECT_DOUBLE_EQ(liquid->pendingSolutionHeat(), left);
  const double s = entry(1).mass, w = entry(0).mass;
  liquid->addVolume(50, chem("H2O"));
  liquid->takeDilutionHeat();
  EXPECT_NEAR(liquid->pendingSolutionHeat() - left,
              perGram * s * ((1 - 1.8 * s / (w + 50)) - (1 - 1.8 * s / w)), 1e-9);
}

TEST_F(Contents, OtherAddOperationsKeepFormsApartAndSetNewTemperatures) {
  const Chem* salt = chem("Salt");
  liquid->addMeltVolume(4, salt, 900);  // molten, keeps its heat
  liquid->addSoloVolume(3, salt, 80);   // dissolved, new at room temperature
  liquid->addToVolume(2, chem("EtOH"), 60);    // a partner's pour arrives as warm as it left
  liquid->addToSoloVolume(1, chem("HA"), 60);
  ASSERT_EQ(liquid->chemList.size(), 4u);
  struct Want {
    const char* name;
    bool soluted;
    double mass, temp;
  } want[] = {{"Salt", false, 4, 900}, {"Salt", true, 3, 25}, {"EtOH", false, 2, 60},
              {"HA", true, 1, 60}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entry(i).chem->CName, want[i].name);
    EXPECT_EQ(entry(i).soluted, want[i].soluted);
    EXPECT_DOUBLE_EQ(entry(i).mass, want[i].mass);
    EXPECT_DOUBLE_EQ(entry(i).temp, want[i].temp);
  }
  EXPECT_EQ(liquid->getNoSolo(salt), &entry(0));
  EXPECT_EQ(liquid->getSolo(salt), &entry(1));
  EXPECT_EQ(liquid->getSolo(chem("EtOH")), nullptr);

  // Adding to existing entries merges temperatures and converts by density at the
  // entry's state: dissolved salt at 25 °C is a solid (Density1 2.16).
  liquid->addSoloVolume(1, salt, 25);
  EXPECT_DOUBLE_EQ(entry(1).mass, 3 + 2.16);
  liquid->addMeltVolume(4, salt, 1000);  // a melt joins with the grams it weighs
  EXPECT_DOUBLE_EQ(entry(0).temp, 950);
  EXPECT_DOUBLE_EQ(entry(0).mass, 4 + 4);
  EXPECT_EQ(liquid->chemList.size(), 4u);
}

TEST_F(Contents, TinyEntriesLeaveTheList) {
  liquid->addVolume(0.0105, chem("H2O"));
  LiquidMassPtr e = liquid->chemList.at(0);
  e->setTemp(100);
  e->addThermal(1);  // pushed past the boiling point: back to 100 °C less 0.002 g
  EXPECT_FALSE(e->Life);
  EXPECT_EQ(e->mass, 0);
  EXPECT_TRUE(liquid->chemList.empty());
  EXPECT_EQ(e->liquid, nullptr);

  liquid->addVolume(5, chem("H2O"));
  liquid->chemList.at(0)->setMass(0.0099);
  EXPECT_TRUE(liquid->chemList.empty());
  liquid->addVolume(5, chem("H2O"));
  liquid->chemList.at(0)->addMass(-4.995);
  EXPECT_TRUE(liquid->chemList.empty());
  liquid->addVolume(5, chem("H2O"));
  liquid->chemList.at(0)->setMass(0.01);
  EXPECT_EQ(liquid->chemList.size(), 1u);  // 0.01 g stays
}

TEST_F(Contents, PouringOutTakesSharesInListOrder) {
  liquid->addVolume(90, chem("H2O"));
  liquid->addSoloVolume(10, chem("Salt"));
  liquid->addVolume(-10);
  EXPECT_DOUBLE_EQ(entry(0).mass, 81);
  // The second share comes from the total as it stands after the water lost 9 g,
  // and converts with the solid density of dissolved salt at 25 °C.
  EXPECT_NEAR(entry(1).mass, 10 - 10.0 / 91 * 10 * 2.16, 1e-12);

  liquid->addVolume(-1000);
  EXPECT_TRUE(liquid->chemList.empty());
}

TEST_F(Contents, LookupsAndAquaRegia) {
  EXPECT_EQ(liquid->getWater(), nullptr);
  EXPECT_EQ(liquid->getTinter(), nullptr);
  liquid->addSoloVolume(1, chem("HNO3"));
  EXPECT_FALSE(liquid->isAquaRegia());
  liquid->addVolume(10, chem("Blue"));
  liquid->addVolume(10, chem("Litmus"));  // its water comes in undissolved
  EXPECT_EQ(liquid->getWater(), &entry(2));
  EXPECT_EQ(liquid->getTinter(), &entry(1));
  liquid->addSoloVolume(1, chem("HCl"));
  EXPECT_TRUE(liquid->isAquaRegia());
  liquid->addVolume(1, chem("HCl"));  // a third such entry
  EXPECT_FALSE(liquid->isAquaRegia());

  // Both forms of one acid are not aqua regia.
  liquid->removeAllChem();
  liquid->addSoloVolume(1, chem("HCl"));
  liquid->addVolume(1, chem("HCl"));
  EXPECT_FALSE(liquid->isAquaRegia());
}

TEST_F(Contents, RemoveAllChemEmptiesEveryEntry) {
  liquid->addVolume(10, chem("Litmus"));
  LiquidMassPtr held = liquid->chemList.at(1);
  liquid->removeAllChem();
  EXPECT_TRUE(liquid->chemList.empty());
  EXPECT_FALSE(held->Life);
  EXPECT_EQ(held->mass, 0);
  EXPECT_EQ(liquid->getTotalMass(), 0);
  held->Destroy();  // already out of the list: nothing happens
  liquid->addVolume(1, chem("H2O"));
  EXPECT_EQ(liquid->chemList.size(), 1u);
}

TEST_F(Contents, MixQueries) {
  liquid->addVolume(20, chem("H2O"), 25);
  liquid->addVolume(10, chem("EtOH"));
  liquid->chemList.at(1)->setTemp(55);
  liquid->addSoloVolume(5, chem("Salt"));  // 5 g, Density2 1.55
  EXPECT_DOUBLE_EQ(liquid->getTotalMass(), 35);
  EXPECT_NEAR(liquid->getDensity(), (20 * 1 + 10 * 0.79 + 5 * 1.55) / 35, 1e-12);
  EXPECT_NEAR(liquid->getAvgTemp(), (20 * 25 + 10 * 55 + 5 * 25) / 35.0, 1e-12);
  EXPECT_NEAR(liquid->getTotalVolume(), 20 + 10 / 0.79 + 5 / 1.55 / 5, 1e-12);
  LiquidMass& salt = entry(2);
  EXPECT_NEAR(salt.getMol(), 5 / 58.44, 1e-12);
  EXPECT_NEAR(salt.getMoler(), salt.getMol() / (liquid->getTotalVolume() / 1000), 1e-12);
}

TEST_F(Contents, FillAnimationSpreadsAnAdditionOverTime) {
  liquid->addVolume(10, chem("H2O"), 25);
  liquid->addToVolume(10, chem("H2O"), 85, 1);
  LiquidMass& w = entry(0);
  EXPECT_DOUBLE_EQ(w.temp, 55);  // merged at once with the full amount
  EXPECT_DOUBLE_EQ(w.mass, 10);
  EXPECT_DOUBLE_EQ(w.tomass, 20);
  at(500);
  EXPECT_NEAR(w.mass, 15, 1e-9);
  // A change made meanwhile is kept alongside the arrival.
  w.addMass(-2);
  at(1000);
  EXPECT_NEAR(w.mass, 18, 1e-9);
  EXPECT_DOUBLE_EQ(w.tomass, w.mass);
  EXPECT_EQ(pourInStops, 1);
  EXPECT_FALSE(w.isFilling());

  // A new entry arrives whole at once.
  liquid->addToSoloVolume(3, chem("HA"), 70, 2);
  EXPECT_DOUBLE_EQ(entry(1).mass, 3);
  EXPECT_DOUBLE_EQ(entry(1).temp, 70);

  // A second arrival while one fills restarts the fill from the present mass.
  liquid->addToSoloVolume(2, chem("HA"), 25, 1);
  at(1500);
  EXPECT_NEAR(entry(1).mass, 4, 1e-9);
  liquid->addToSoloVolume(2, chem("HA"), 25, 1);
  EXPECT_DOUBLE_EQ(entry(1).tomass, 7);
  at(2000);
  EXPECT_NEAR(entry(1).mass, 5.5, 1e-9);
  at(2500);
  EXPECT_NEAR(entry(1).mass, 7, 1e-9);
  EXPECT_EQ(pourInStops, 2);  // the replaced fill never ended
}

TEST_F(Contents, FillOfAnEmptiedEntryStopsQuietly) {
  liquid->addVolume(10, chem("H2O"));
  liquid->addToVolume(10, chem("H2O"), 25, 1);
  liquid->removeAllChem();
  at(2000);
  EXPECT_TRUE(liquid->chemList.empty());
  EXPECT_EQ(pourInStops, 0);
}

}  // namespace
}  // namespace mixora::liquidtest
