// The meter's two columns from a vessel's contents, and the panel pulled in by a drag.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "lab/Lab.h"
#include "chem/Chem.h"
#include "liquid/Liquid.h"
#include "matter/Gas.h"
#include "matter/Mass.h"
#include "ui/Meter.h"
#include "ui/MeterBox.h"
#include "ui/UiFixture.h"
#include "ui/meter/MeterOnStage.h"

using namespace mixora;

namespace {

std::unique_ptr<Chem> chem(const std::string& dname, double density, double mm) {
  auto c = std::make_unique<Chem>(std::vector<std::string>{});
  c->DName = dname;
  c->CName = dname;
  c->Density1 = c->Density2 = density;
  c->Mm = mm;
  return c;
}

struct MeterData : ::testing::Test {
  std::unique_ptr<Chem> o2 = chem("O2", 1, 32), n2 = chem("N2", 1, 28), co2 = chem("CO2", 1, 44),
                        h2o = chem("H2O", 1, 18), salt = chem("NaCl", 2, 100), zn = chem("Zn", 7, 65),
                        cu = chem("Cu", 9, 63);
  std::vector<std::shared_ptr<GasMass>> air() {
    return {std::make_shared<GasMass>(o2.get(), GasMass::kAirMass, 25, nullptr),
            std::make_shared<GasMass>(n2.get(), GasMass::kAirMass, 25, nullptr)};
  }
};

TEST_F(MeterData, OnlyAirGivesTwoGasLines) {
  auto c = Meter::build(air(), {}, {});
  EXPECT_EQ(c.names, "O\u2082 (g)\nN\u2082 (g)\n");
  EXPECT_EQ(c.values, "-\n-\n");
}

TEST_F(MeterData, SmallVesselListsGasLiquidAndLumpsLineByLine) {
  Liquid liquid;
  auto water = std::make_shared<LiquidMass>(h2o.get(), 100, 25);
  auto dissolved = std::make_shared<LiquidMass>(salt.get(), 1, 25, true);
  for (auto& e : {water, dissolved}) e->liquid = &liquid, liquid.chemList.push_back(e);
  auto gases = air();
  gases.push_back(std::make_shared<GasMass>(co2.get(), 10, 25, nullptr));
  // Same formula twice: one line, masses summed, the first lump's temperature.
  std::vector<Meter::Lump> lumps{{zn.get(), 3, 25}, {cu.get(), 1.25, 60}, {zn.get(), 2, 40}};
  auto c = Meter::build(gases, liquid.chemList, lumps);
  EXPECT_EQ(c.names,
            "O\u2082 (g)\nN\u2082 (g)\nCO\u2082 (g)\nH\u2082O (l)\nNaCl (aq)\nZn (s)\nCu (s)\n");
  // 1 g of NaCl is 0.01 mol in 100.1 mL: just under a tenth.
  EXPECT_EQ(c.values,
            "-\n-\n-\n25\u00B0C       100mL\n\u22480mol/L\n25\u00B0C       5g\n60\u00B0C       1.2g\n");
  for (auto& e : {water, dissolved}) e->liquid = nullptr;
}

TEST_F(MeterData, NumbersAreCutToOneDecimal) {
  struct Case {
    double temp, mass;
    const char* value;
  } cases[] = {
      {24.96, 100, "24.9\u00B0C       100mL"},
      {25, 0.04, "25\u00B0C       \u22480mL"},
      {-0.05, 1, "-0.1\u00B0C       1mL"},
  };
  for (auto& k : cases) {
    auto e = std::make_shared<LiquidMass>(h2o.get(), k.mass, k.temp);
    EXPECT_EQ(Meter::build({}, {e}, {}).values, std::string(k.value) + "\n") << k.temp;
  }
}

TEST_F(MeterData, ConcentrationIsMolesPerLitreOfTheWholeLiquid) {
  // Water topped up so that the whole liquid is 100 mL (the solute counts a fifth of its own volume).
  struct Case {
    double solute, water;  // g
    const char* value;
  } cases[] = {{1, 99.9, "0.1mol/L\n"},  // a float hair under a tenth still reads a tenth
                {5, 99.5, "0.5mol/L\n"}, {20, 98, "2mol/L\n"}};
  for (auto& k : cases) {
    Liquid liquid;
    auto w = std::make_shared<LiquidMass>(h2o.get(), k.water, 25);
    auto s = std::make_shared<LiquidMass>(salt.get(), k.solute, 25, true);
    liquid.chemList = {w, s};
    w->liquid = s->liquid = &liquid;
    EXPECT_EQ(Meter::build({}, {s}, {}).values, k.value) << k.solute;
    w->liquid = s->liquid = nullptr;
  }
}

TEST_F(MeterData, RegistryGivesOnlyLivingLumpsWithAChemical) {
  std::map<std::string, std::shared_ptr<Mass>> lib;
  auto alive = std::make_shared<Mass>(), dead = std::make_shared<Mass>(), bare = std::make_shared<Mass>();
  alive->Life = true, alive->chem = zn.get(), alive->temp = 31;
  dead->Life = false, dead->chem = cu.get();
  bare->Life = true;
  lib = {{"M2", alive}, {"M3", dead}, {"M4", bare}, {"M5", nullptr}};
  auto lumps = Meter::lumpsOf(lib);
  ASSERT_EQ(lumps.size(), 1u);
  EXPECT_EQ(lumps[0].chem, zn.get());
  EXPECT_EQ(lumps[0].temp, 31);
}

// The panel on a bare stage, pulled in by a drag from the right edge.
struct MeterPanel : uitest::MeterOnStage {
  Lab lab;  // its gases are what the panel shows
  void SetUp() override {
    MeterOnStage::SetUp();
    box->lab = &lab;
  }
  void TearDown() override {
    lab.MainGas = nullptr;
    MeterBox::arrowPointsAt = nullptr;
    MeterBox::hideArrow = nullptr;
    MeterOnStage::TearDown();
  }
  void moveTo(double px) {
    stage->pointerMove(px, 600);
    frames(2);  // the drag moves the panel after the meter's step of that frame
  }
};

TEST_F(MeterPanel, ParkedPanelIsInvisibleAndKeepsItsText) {
  box->show("old\n", "1\n");
  frames(3);
  EXPECT_EQ(box->x, Window::getWidth(120));
  EXPECT_EQ(box->alpha, 0);
  EXPECT_FALSE(box->isShowing);
  EXPECT_EQ(box->txtInfo2->text(), "old\n");
}

TEST_F(MeterPanel, DragInShowsTextAtPartialOpacityThenNamesBecomeAHandle) {
  lab.MainGas = std::make_shared<Gas>();
  Chem o2(std::vector<std::string>{});
  o2.DName = "O2";
  lab.MainGas->chemList.push_back(std::make_shared<GasMass>(&o2, 10, 25, nullptr));
  box->show("old\n", "1\n");
  std::string pointedAt = "mixora.meter";
  int hides = 0;
  MeterBox::arrowPointsAt = [&](const std::string& id) { return id == pointedAt; };
  MeterBox::hideArrow = [&] { ++hides, pointedAt.clear(); };
  frames(2);
  EXPECT_EQ(hides, 0);  // the arrow stays until the panel is dragged
  stage->pointerDown(745, 600);
  frames(1);
  ASSERT_TRUE(box->dragging);
  moveTo(745 - 75);  // half the travel
  EXPECT_NEAR(box->alpha, 0.5, 1e-9);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(box->isShowing);
  EXPECT_EQ(box->txtInfo2->text(), "O\u2082 (g)\n");
  EXPECT_EQ(box->txtInfo->text(), "-\n");
  // The block ends at 66 % of H, values end 10 % of W left of the panel, names start 90 % left.
  EXPECT_NEAR(box->txtInfo->y + box->txtInfo->textHeight(), Window::getHeight(66), 1e-9);
  EXPECT_EQ(box->txtInfo2->y, box->txtInfo->y);
  EXPECT_EQ(box->txtInfo->x, -Window::getWidth(10));
  EXPECT_EQ(box->txtInfo2->x, -Window::getWidth(90));
  moveTo(560);
  stage->pointerUp(560, 600);
  frames(20);
  EXPECT_EQ(box->x, Window::getWidth());
  EXPECT_EQ(box->alpha, 1);
  // Pressing the names pushes the panel back out.
  double nx = box->txtInfo2->x + box->x + 20, ny = box->txtInfo2->y + 5;
  stage->pointerDown(nx, ny);
  frames(1);
  EXPECT_TRUE(box->dragging);
  stage->pointerMove(nx + 300, ny);
  frames(1);
  stage->pointerUp(nx + 300, ny);
  frames(20);
  EXPECT_EQ(box->x, Window::getWidth(120));
  EXPECT_FALSE(box->isShowing);
  EXPECT_EQ(box->alpha, 0);
}

}  // namespace
