/*
 * Checks how one chemical record is built from its text fields and what it answers about state,
 * density, colour and language. Rows come from ChemRow, and make() turns them into a Chem without
 * the registry or the CSV reader, so a field's text reaches the constructor untouched. The tests
 * are plain ones with no shared fixture, so a test that changes the app's language has to put it
 * back itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ChemFixtures.h"
#include "chem/State.h"

namespace mixora {
namespace {

using testing::ChemRow;

// The constructor takes the fields from column 2 on, without the key, so fields[0] is the type and
// column c sits at index c - 2.
Chem make(const ChemRow& row, const std::string& lang = "en") {
  std::vector<std::string> fields;
  for (int c = 2; c <= Chem::kColumns; ++c) {
    auto it = row.cols.find(c);
    fields.push_back(it == row.cols.end() ? "" : it->second);
  }
  return Chem(fields, lang);
}

// The codes are 1 solid, 2 liquid and 3 gas. Both limits belong to the liquid: with 0 and 100,
// exactly 0 and exactly 100 give 2. Melting is judged first, which is why 20 is solid for the pair
// 50 and 10 although it lies above the boiling point.
TEST(ChemRecordTest, StateAtTemperature) {
  struct Case {
    double mp, bp, t;
    int state;
  } cases[] = {
      {0, 100, -0.01, 1}, {0, 100, 0, 2},     {0, 100, 50, 2},    {0, 100, 100, 2},
      {0, 100, 100.01, 3},
      // Boiling below melting: solid, then gas from MP up, never liquid.
      {50, 10, 20, 1},    {50, 10, 49.9, 1},  {50, 10, 50, 3},    {50, 10, 500, 3},
      // Both below room temperature: a gas at 25.
      {-218, -183, 25, 3}, {-218, -183, -200, 2},
      {25, 25, 25, 2},
  };
  for (const Case& c : cases) {
    Chem chem = make(ChemRow("X", "Solid", "x", "X", 1, c.mp, c.bp));
    EXPECT_EQ(chem.getState(c.t), c.state) << "mp " << c.mp << " bp " << c.bp << " t " << c.t;
    // GetState takes no temperature and must agree with 25 degrees, not with the case's own t. For
    // -218 and -183 the case at -200 is liquid, yet this line compares gas with gas.
    EXPECT_EQ(State::GetState(chem), chem.getState(25)) << "mp " << c.mp << " bp " << c.bp;
  }
}

// With limits 0 and 99.97, the temperatures -5, 25 and 150 pick the first, second and third column
// of each group. The fourth colour and opacity belong to the solution and depend on no
// temperature.
TEST(ChemRecordTest, PerStateLookups) {
  ChemRow row("H2O", "Liquid", "Water", "H2O", 18.015, 0, 99.97);
  row.set(Chem::kDensity1, "0.917").set(Chem::kDensity2, "0.997").set(Chem::kDensity3, "0.0006");
  row.set(Chem::kColor1, "0x111111").set(Chem::kColor2, "0x222222").set(Chem::kColor3, "0x333333");
  row.set(Chem::kColor4, "0x444444").set(Chem::kAlpha1, "0.1").set(Chem::kAlpha2, "0.2");
  row.set(Chem::kAlpha3, "0.3").set(Chem::kAlpha4, "0.4");
  Chem w = make(row);
  EXPECT_DOUBLE_EQ(w.getDensity(-5), 0.917);
  EXPECT_DOUBLE_EQ(w.getDensity(25), 0.997);
  EXPECT_DOUBLE_EQ(w.getDensity(150), 0.0006);
  EXPECT_EQ(w.getColor(-5), 0x111111u);
  EXPECT_EQ(w.getColor(25), 0x222222u);
  EXPECT_EQ(w.getColor(150), 0x333333u);
  EXPECT_DOUBLE_EQ(w.getAlpha(-5), 0.1);
  EXPECT_DOUBLE_EQ(w.getAlpha(25), 0.2);
  EXPECT_DOUBLE_EQ(w.getAlpha(150), 0.3);
  EXPECT_EQ(w.getSolColor(), 0x444444u);
  EXPECT_DOUBLE_EQ(w.getSolAlpha(), 0.4);
  EXPECT_EQ(w.CName, "H2O");
  EXPECT_DOUBLE_EQ(w.Mm, 18.015);
  EXPECT_DOUBLE_EQ(w.BP, 99.97);
}

TEST(ChemRecordTest, ColoursAndBadNumbers) {
  ChemRow row("X", "Solid", "x", "X", 1, 10, 20);
  row.set(Chem::kColor1, "0xFFFFFF").set(Chem::kColor2, "FFFFFF").set(Chem::kColor3, "");
  // The quotes are part of the value here, as no CSV reader has removed them. An unreadable number
  // becomes NaN, whereas an unreadable colour becomes 0.
  row.set(Chem::kKH, "\"1,023.41\"").set(Chem::kMm, "1023.41");
  Chem c = make(row);
  EXPECT_EQ(c.Color1, 16777215u);
  EXPECT_EQ(c.Color2, 0u);  // not a number: black
  EXPECT_EQ(c.Color3, 0u);
  EXPECT_TRUE(std::isnan(c.KH));
  EXPECT_DOUBLE_EQ(c.Mm, 1023.41);
}

// Codes without a column of their own, such as "fr" or an empty one, take the English name.
TEST(ChemRecordTest, NameFollowsLanguage) {
  ChemRow row("H2O", "Liquid", "Water", "H2O", 18, 0, 100);
  row.set(Chem::kJPN, "水").set(Chem::kCHN, "水-简").set(Chem::kTW, "水-繁").set(Chem::kKR, "물");
  struct Case {
    const char* lang;
    const char* name;
  } cases[] = {{"en", "Water"}, {"zh", "水-简"}, {"tw", "水-繁"}, {"jp", "水"},
               {"ko", "물"},    {"fr", "Water"}, {"", "Water"}};
  for (const Case& c : cases) EXPECT_EQ(make(row, c.lang).RName, c.name) << c.lang;

  // No fallback to English for an empty name.
  row.set(Chem::kKR, "");
  EXPECT_EQ(make(row, "ko").RName, "");

  // The one-argument constructor reads the app's language.
  Loc::LG = "jp";
  std::vector<std::string> fields;
  for (int col = 2; col <= Chem::kColumns; ++col) fields.push_back(row.cols[col]);
  EXPECT_EQ(Chem(fields).RName, "水");
  // Nothing else restores the language after a plain TEST, so later tests would read Japanese
  // names.
  Loc::LG = "en";
}

// The four fields are columns 2 to 5. Everything after them reads as empty, and an empty number
// gives 0, not NaN.
TEST(ChemRecordTest, ShortRowReadsMissingFieldsAsEmpty) {
  Chem c(std::vector<std::string>{"Solid", "0", "1", "Thing"}, "en");
  EXPECT_EQ(c.Type, "Solid");
  EXPECT_EQ(c.RName, "Thing");
  EXPECT_EQ(c.CName, "");
  EXPECT_EQ(c.MP, 0);
  EXPECT_EQ(c.Color4, 0u);
}

// The match is on the exact text: "ag" and "I" belong to neither class while "Ag" and "I2" do. Hg
// is in neither list, so being no metal here does not make a chemical a nonmetal.
TEST(ChemRecordTest, ElementClasses) {
  for (const char* m : {"Ag", "Al", "Au", "Ba", "Cr", "Cs", "Cu", "Fe", "K", "Li", "Mg", "Na",
                        "Pb", "Pt", "Zn", "Ca", "Mn"}) {
    Chem c = make(ChemRow(m, "Solid", m, m, 1, 500, 1000));
    EXPECT_TRUE(State::IsMetal(c)) << m;
    EXPECT_FALSE(State::IsNonMetal(c)) << m;
  }
  for (const char* n : {"C", "S", "P", "As", "I2", "Si"}) {
    Chem c = make(ChemRow(n, "Solid", n, n, 1, 100, 1000));
    EXPECT_TRUE(State::IsNonMetal(c)) << n;
    EXPECT_FALSE(State::IsMetal(c)) << n;
  }
  for (const char* other : {"Hg", "AgCl", "I", "ag", "Na2O", "", "SiO2"}) {
    Chem c = make(ChemRow(other, "Solid", other, other, 1, 100, 1000));
    EXPECT_FALSE(State::IsMetal(c)) << other;
    EXPECT_FALSE(State::IsNonMetal(c)) << other;
  }
  // The cast picks the pointer overload, which has to answer false for null.
  EXPECT_FALSE(State::IsMetal(static_cast<const Chem*>(nullptr)));
}

}  // namespace
}  // namespace mixora
