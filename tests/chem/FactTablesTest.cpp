/*
 * Tests how rows of the fact tables become Thermo, ElementData, IonData and MixingData, and how
 * Database keeps them. The row tests work on local values: table() joins a header and a row into
 * CSV text, TableReader::read splits it and fromRow turns the first row into a struct. The
 * FactInstallTest cases go through Database instead, whose contents last from one install call to
 * the next until reset(). The last of them reads the CSV files under MIXORA_SOURCE_DIR, so it can
 * fail because of a data edit as well as a code change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ChemFixtures.h"
#include "chem/TableReader.h"

namespace mixora {
namespace {

using testing::table;

// Eighteen columns. Sol0 is field 12, so a row that holds only a curve has eleven commas between
// its name and its first point.
const char* const kThermoHeader =
    "CName,Hf,HfAq,CpSolid,CpLiquid,Hfus,Hvap,VantHoff,Henry,Cation,Cations,Sol0,Sol20,Sol40,Sol60,"
    "Sol80,Sol100,Estimated";

Thermo thermoOf(const std::string& row) {
  auto rows = TableReader::read(table(kThermoHeader, {row}));
  return Thermo::fromRow(rows.at(0));
}

// An empty number is kept as NaN because 0 is a real value: the formation enthalpy of Zn below is
// 0 and must stay apart from "not given".
TEST(ThermoTest, EmptyFieldsAreUnknownNotZero) {
  Thermo t = thermoOf("CuSO4,-771.36,-844.5,0.617,,,,2,,Cu2+,1,14.3,20.7,28.5,40,55,75.4,Hf HfAq");
  EXPECT_EQ(t.CName, "CuSO4");
  EXPECT_DOUBLE_EQ(t.Hf, -771.36);
  EXPECT_DOUBLE_EQ(t.HfAq, -844.5);
  EXPECT_TRUE(std::isnan(t.CpLiquid));
  EXPECT_TRUE(std::isnan(t.Hfus));
  EXPECT_TRUE(std::isnan(t.Hvap));
  EXPECT_TRUE(std::isnan(t.Henry));
  EXPECT_EQ(t.Cation, "Cu2+");
  EXPECT_DOUBLE_EQ(t.Cations, 1);
  EXPECT_TRUE(t.estimated("Hf"));
  EXPECT_TRUE(t.estimated("HfAq"));
  EXPECT_FALSE(t.estimated("H"));  // whole words only
  EXPECT_FALSE(t.estimated("CpSolid"));

  // A short row reads its missing fields as unknown; a written zero stays zero.
  Thermo zinc = thermoOf("Zn,0");
  EXPECT_DOUBLE_EQ(zinc.Hf, 0);
  EXPECT_TRUE(std::isnan(zinc.HfAq));
  EXPECT_FALSE(zinc.hasCurve());
  EXPECT_TRUE(std::isnan(zinc.solubilityAt(25)));
}

// The curve is linear between the nearest points that have a value, and flat outside them. Falling
// at 25: 0.173 + 5/20 * (0.141 - 0.173) = 0.165. KMnO4 at 95 keeps its value from 60, 22.1. The
// row with a gap has 10 at 0 and 30 at 40, so 20 °C gives 20.
TEST(ThermoTest, SolubilityCurveBetweenAndBeyondItsPoints) {
  // Rising (KNO3), falling (Ca(OH)2), and a curve that stops at 60 °C.
  Thermo rising = thermoOf("KNO3,,,,,,,,,,,13.3,31.6,63.9,110,169,246,");
  Thermo falling = thermoOf("CaOH2,,,,,,,,,,,0.189,0.173,0.141,0.121,0.094,0.076,");
  Thermo shortCurve = thermoOf("KMnO4,,,,,,,,,,,2.83,6.34,12.6,22.1,,,");
  Thermo gap = thermoOf("X,,,,,,,,,,,10,,30,,,,");
  struct Case {
    const Thermo* t;
    double temp, expected;
  } cases[] = {
      {&rising, 0, 13.3},      {&rising, 20, 31.6},    {&rising, 10, 22.45},
      {&rising, 90, 207.5},    {&rising, 100, 246},    {&rising, -15, 13.3},
      {&rising, 130, 246},     {&falling, 25, 0.165},  {&falling, 100, 0.076},
      {&shortCurve, 50, 17.35}, {&shortCurve, 95, 22.1}, {&gap, 20, 20},
      {&gap, 10, 15},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.t->solubilityAt(c.temp), c.expected, 1e-9) << c.t->CName << " at " << c.temp;
}

TEST(ElementDataTest, NoneMeansNoFlameColour) {
  // Without a flame colour the number is 0, which could also be read as black, so hasFlameColor is
  // what decides. The Cs row ends after its colour, and its missing line reads as NaN.
  struct Case {
    const char* row;
    bool coloured;
    uint32_t colour;
    bool line;
  } cases[] = {
      {"Li,0xE0143C,670.8", true, 0xE0143C, true},
      {"Zn,none,", false, 0, false},
      {"Xx,FF0000,", false, 0, false},  // not 0x-prefixed: the checker reports it
      {"Cs,0x8070F0", true, 0x8070F0, false},
  };
  for (const Case& c : cases) {
    auto rows = TableReader::read(table("Symbol,FlameColor,FlameLine", {c.row}));
    ElementData e = ElementData::fromRow(rows.at(0));
    EXPECT_EQ(e.hasFlameColor, c.coloured) << c.row;
    EXPECT_EQ(e.FlameColor, c.colour) << c.row;
    EXPECT_EQ(!std::isnan(e.FlameLine), c.line) << c.row;
  }
}

TEST(IonAndMixingTest, ConstantsAndInterpolation) {
  auto ion = IonData::fromRow(TableReader::read(table("Ion,Charge,pKa", {"Cu2+,2,8.0"})).at(0));
  EXPECT_EQ(ion.Ion, "Cu2+");
  EXPECT_DOUBLE_EQ(ion.Charge, 2);
  // Ka is 10 to the power -pKa, so a pKa of 8.0 gives 1e-8.
  EXPECT_NEAR(ion.Ka(), 1e-8, 1e-20);

  // After the name come eleven densities for shares 0 to 1 in steps of 0.1, then nine heats for
  // 0.1 to 0.9. The heats at 0 and 1 are not in the row and count as 0, so a share of 0.05 gives
  // 18.7 / 2 = 9.35. Shares outside 0 to 1 take the value at the nearer end.
  const std::string row =
      "C2H5OH,0.99823,0.98187,0.96864,0.95382,0.93518,0.91384,0.89113,0.86766,0.84344,0.81797,"
      "0.78934,18.7,30.9,34.7,31.6,25.9,20.0,14.2,8.9,4.1";
  // A one-column header is enough here because the fields are taken by position.
  MixingData m = MixingData::fromRow(TableReader::read(table("h", {row})).at(0));
  struct Case {
    double share, density, heat;
  } cases[] = {
      {0, 0.99823, 0},        {0.5, 0.91384, 25.9}, {0.55, 0.902485, 22.95},
      {1, 0.78934, 0},        {0.05, 0.99005, 9.35}, {-1, 0.99823, 0},
      {2, 0.78934, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(m.densityAt(c.share), c.density, 1e-9) << c.share;
    EXPECT_NEAR(m.heatAt(c.share), c.heat, 1e-9) << c.share;
  }
  // 50 g of ethanol and 50 g of water make about 109 mL, not 113 (the two volumes added).
  EXPECT_NEAR(100 / m.densityAt(0.5), 109.4, 0.1);
}

class FactInstallTest : public testing::ChemTest {};

TEST_F(FactInstallTest, InstalledOnceLaterRowsWinKeylessSkipped) {
  EXPECT_EQ(Database::GetThermo("Zn"), nullptr);
  Database::installThermo(table(kThermoHeader, {"Zn,1", ",5", "Zn,0", "HCl,-92.31,-167.16"}));
  ASSERT_NE(Database::GetThermo("Zn"), nullptr);
  EXPECT_DOUBLE_EQ(Database::GetThermo("Zn")->Hf, 0);
  EXPECT_DOUBLE_EQ(Database::GetThermo("HCl")->HfAq, -167.16);
  EXPECT_EQ(Database::GetThermo(""), nullptr);
  EXPECT_EQ(Database::GetThermo("hcl"), nullptr);  // exact keys only
  // A second install changes nothing, so Zn stays at 0. Replacement by a later row happens only
  // within one text.
  Database::installThermo(table(kThermoHeader, {"Zn,7"}));
  EXPECT_DOUBLE_EQ(Database::GetThermo("Zn")->Hf, 0);

  // Thermo alone is not enough: the flag turns true once the other tables are in too. A text with
  // only a header counts as installed.
  EXPECT_FALSE(Database::factsInstalled());
  Database::installElements("Symbol,FlameColor,FlameLine\r\n");
  Database::installIons("Ion,Charge,pKa\r\nFe3+,3,2.2\r\n");
  Database::installMixing("CName\r\n");
  EXPECT_TRUE(Database::factsInstalled());
  EXPECT_NEAR(Database::GetIon("Fe3+")->pKa, 2.2, 1e-12);

  Database::reset();
  EXPECT_EQ(Database::GetThermo("HCl"), nullptr);
  EXPECT_EQ(Database::GetIon("Fe3+"), nullptr);
  EXPECT_FALSE(Database::factsInstalled());
}

// The shipped tables, read as the lab reads them: every chemical has its row, and every
// cation a row names is in the ion table.
TEST_F(FactInstallTest, ShippedFactTablesCoverTheChemicals) {
  auto slurp = [](const std::string& name) {
    std::ifstream in(std::string(MIXORA_SOURCE_DIR) + "/CSV/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Database::installChemicals(slurp("cdb.csv"));
  Database::installThermo(slurp("thermo.csv"));
  Database::installIons(slurp("ions.csv"));
  Database::installElements(slurp("elements.csv"));
  Database::installMixing(slurp("mixing.csv"));
  ASSERT_TRUE(Database::factsInstalled());
  for (const std::string& key : Database::ChemList()) {
    const Chem* c = Database::ChemPool().at(key);
    // The pool is looked up by the list's key, but the fact table by CName.
    const Thermo* t = Database::GetThermo(c->CName);
    ASSERT_NE(t, nullptr) << c->CName;
    if (!t->Cation.empty()) EXPECT_NE(Database::GetIon(t->Cation), nullptr) << c->CName;
    // Whatever melts at bench temperatures has a latent heat and both heat capacities.
    if (c->MP >= -120 && c->MP <= 1100 && c->MP < c->BP) {
      // NaN > 0 is false, so an empty field fails these checks just as a zero does.
      EXPECT_GT(t->Hfus, 0) << c->CName;
      EXPECT_GT(t->CpSolid, 0) << c->CName;
      EXPECT_GT(t->CpLiquid, 0) << c->CName;
    }
  }
  for (const char* metal : {"Li", "Na", "K", "Cs", "Ca", "Ba", "Cu", "Zn", "Hg", "Mg"})
    EXPECT_NE(Database::GetElement(metal), nullptr) << metal;
}

}  // namespace
}  // namespace mixora
