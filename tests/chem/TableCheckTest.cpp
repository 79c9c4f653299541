/*
 * Tests the table checker on three levels: parsing formulas, checking chemical and reaction
 * tables, and comparing stated heats with those worked out from formation enthalpies. Most tests
 * start from a small faultless fixture, Tables, change one row, and expect a problem at a known
 * file, row and field. Rows are held as CSV lines and joined into text only when cdb() or rdb() is
 * called, so edits must come before the check. The fixture's row order matters, because the broken
 * cases address rows by index. The last test runs the same checker over the CSV files in the
 * source tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ChemFixtures.h"
#include "tablecheck/Formula.h"
#include "tablecheck/HeatCheck.h"
#include "tablecheck/TableCheck.h"

namespace mixora {
namespace {

using tablecheck::Problem;
using testing::ChemRow;
using testing::chemHeader;
using testing::reactionHeader;
using testing::table;

TEST(FormulaTest, MolarMassesOfDisplayFormulas) {
  // The list covers the ways a formula may be written: plain or subscript digits, nested brackets,
  // a hydrate after a middle dot or a full stop, and a trailing state such as (aq).
  struct Case {
    const char* text;
    double mass;  // reference value
  } cases[] = {
      {"H2O", 18.015},          {"H₂O", 18.015},          {"NaCl", 58.44},
      {"Al2(SO4)3", 342.15},    {"CuSO4·5H2O", 249.69},   {"CuSO4.5H2O", 249.69},
      {"K4[Fe(CN)6]", 368.35},  {"Fe4[Fe(CN)6]3", 859.23}, {"(NH4)2Cr2O7", 252.07},
      {"Ba(OH)2·8H2O", 315.46}, {"[Cu(NH3)4]SO4", 227.74}, {"C12H22O11", 342.30},
      {"HCl(aq)", 36.46},       {"UO2", 270.03},           {"Bi2O3", 465.96},
  };
  for (const Case& c : cases) {
    tablecheck::Formula f;
    std::string error;
    ASSERT_TRUE(tablecheck::parseFormula(c.text, f, error)) << c.text << ": " << error;
    // The tolerance is relative, 0.05 %: about 0.009 for water and 0.43 for Fe4[Fe(CN)6]3.
    EXPECT_NEAR(tablecheck::molarMass(f), c.mass, c.mass * 5e-4) << c.text;
    EXPECT_EQ(f.charge, 0) << c.text;
  }
  tablecheck::Formula pb;
  std::string error;
  ASSERT_TRUE(tablecheck::parseFormula("Fe4[Fe(CN)6]3", pb, error));
  // Multipliers apply through the nesting and equal elements add up: Fe is 4 + 3 = 7, and C and N
  // are each 6 * 3 = 18.
  EXPECT_EQ(pb.atoms, (std::map<std::string, double>{{"Fe", 7}, {"C", 18}, {"N", 18}}));
}

TEST(FormulaTest, ChargesAndRejectedText) {
  // A digit directly before a plain sign belongs to the atoms, so NH4+ has charge 1. A charge
  // larger than one is marked by a caret or by superscripts, as in SO4^2-.
  struct Charged {
    const char* text;
    int charge;
  } charged[] = {{"SO4^2-", -2}, {"NH4+", 1}, {"OH-", -1}, {"Fe^3+", 3},
                 {"Fe³⁺", 3},    {"SO₄²⁻", -2}, {"Cl⁻", -1}, {"NO3^-", -1}};
  for (const Charged& c : charged) {
    tablecheck::Formula f;
    std::string error;
    ASSERT_TRUE(tablecheck::parseFormula(c.text, f, error)) << c.text << ": " << error;
    EXPECT_EQ(f.charge, c.charge) << c.text;
  }
  tablecheck::Formula nh4;
  std::string error;
  ASSERT_TRUE(tablecheck::parseFormula("NH4+", nh4, error));
  // The 4 must end up as the count of H and must not be used a second time as the charge.
  EXPECT_EQ(nh4.atoms, (std::map<std::string, double>{{"N", 1}, {"H", 4}}));

  // Parsing has to use up the whole text. Among the rejected ones are a bracket closed by the
  // wrong kind, an empty group, a number with no element, a hydrate dot with nothing after it, and
  // a caret number without a sign.
  for (const char* bad : {"", "Litmus", "h2o", "Xx2", "H2O)", "(H2O", "Cu(SO4", "()", "5",
                          "H2O·", "Na Cl", "Fe^3", "Fe3+x", "[Cu(NH3)4)SO4"}) {
    tablecheck::Formula f;
    std::string why;
    EXPECT_FALSE(tablecheck::parseFormula(bad, f, why)) << '"' << bad << '"';
  }
}

// A small table with no faults: water and litmus first, each type sorted.
struct Tables {
  // Tests refer to these rows by index: Zn is chems[8], and Zn_HCl is reactions[0]. A row inserted
  // in the middle shifts the later ones, and the indices in the test cases must move with them.
  std::vector<std::string> chems, reactions;

  Tables() {
    ChemRow water("H2O", "Liquid", "Water", "H2O", 18.015, 0, 99.97);
    ChemRow litmus("Litmus", "Liquid", "Litmus", "Litmus", 0, 0, 100);
    litmus.set(Chem::kState, "4");
    ChemRow hcl("HCl", "Liquid", "Hydrochloric acid", "HCl", 36.46, -114, -85);
    hcl.set(Chem::kSol, "72").set(Chem::kState, "4");
    ChemRow caco3("CaCO3", "Solid", "Calcium carbonate", "CaCO3", 100.09, 825, 99999);
    ChemRow cao("CaO", "Solid", "Calcium oxide", "CaO", 56.08, 2613, 2850);
    ChemRow cuso4("CuSO4", "Solid", "Copper sulfate", "CuSO4", 159.61, 560, 99999);
    cuso4.set(Chem::kSol, "20");
    ChemRow hydrate("CuSO45H2O", "Solid", "Blue vitriol", "CuSO4·5H2O", 249.69, 110, 99999);
    hydrate.set(Chem::kSol, "32");
    ChemRow ferro("K4FeCN6", "Solid", "Potassium ferrocyanide", "K4[Fe(CN)6]", 368.35, 70, 99999);
    ChemRow zn("Zn", "Solid", "Zinc", "Zn", 65.38, 419.5, 907);
    ChemRow zncl2("ZnCl2", "Solid", "Zinc chloride", "ZnCl2", 136.3, 290, 732);
    // ZnCl2 is not on offer, but the Zn_HCl reaction makes it, so the reachability check still
    // passes.
    zncl2.set(Chem::kSol, "432").set(Chem::kAvailable, "0");
    ChemRow co2("CO2", "Gas", "Carbon dioxide", "CO2", 44.01, -78.5, -78.5);
    ChemRow h2("H2", "Gas", "Hydrogen", "H2", 2.016, -259, -253);
    ChemRow o2("O2", "Gas", "Oxygen", "O2", 31.998, -218, -183);
    for (const ChemRow* r : {&water, &litmus, &hcl, &caco3, &cao, &cuso4, &hydrate, &ferro, &zn,
                             &zncl2, &co2, &h2, &o2})
      chems.push_back(r->line());
    // Fields are key, speed, reactants, products, coefficients, temperature window, forms, effect,
    // heat and effect colour. Coefficients run through the reactants first and then the products:
    // 1-2-1-1 for Zn-HCl and ZnCl2-H2 means Zn + 2HCl -> ZnCl2 + H2.
    reactions = {
        "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
        "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,800-1500,1,,-2,0x808080",
        "CuSO45H2O,0.01,CuSO45H2O,CuSO4-H2O,1-1-5,100-300,1,,-1,0xFFFFFF",
        "H2_O2,1,H2-O2,H2O,2-1-2,0-100,3-3,EXPLODE3,50,0xFFAA00",
        "Zn_Litmus,0.1,Zn-Litmus,Zn-Litmus,1-1-1-1,0-100,1-2,,0,0x000000",
    };
  }
  std::string cdb() const { return table(chemHeader(), chems); }
  std::string rdb() const { return table(reactionHeader(), reactions); }
  // Line of the file a data row sits on (header is line 1).
  static int lineOf(size_t index) { return static_cast<int>(index) + 2; }
};

std::vector<Problem> run(const Tables& t, std::vector<std::string> required = {}) {
  // No fact-table text is set here, so the stated heats of the basic fixture, such as 5 for
  // Zn_HCl, are not compared with enthalpies.
  tablecheck::Options opt;
  opt.required = std::move(required);
  return tablecheck::check(t.cdb(), t.rdb(), opt);
}

std::string dump(const std::vector<Problem>& ps) {
  // One line for each problem. Comparing the result with "" makes a failing test print the whole
  // list of problems, not just a count.
  std::string s;
  for (const Problem& p : ps) s += tablecheck::format(p) + "\n";
  return s;
}

TEST(TableCheckTest, GoodTablesPass) {
  Tables t;
  EXPECT_EQ(dump(run(t, {"H2O", "Litmus", "O2"})), "");
  // LF line ends read the same.
  tablecheck::Options opt;
  EXPECT_EQ(dump(tablecheck::check(table(chemHeader(), t.chems, "\n"),
                                   table(reactionHeader(), t.reactions, "\n"), opt)),
            "");
}

TEST(TableCheckTest, ProblemFormat) {
  EXPECT_EQ(tablecheck::format({"cdb.csv", 7, 11, "bad"}), "cdb.csv:7:11: bad");
}

struct BrokenCase {
  const char* what;
  bool inChemicals;
  int index;  // row to replace; -1 appends
  std::string row;
  int field;
  const char* message;  // part of the message
  size_t count = 1;     // problems in all; the first is the one checked
};

// Water and litmus rows with one field changed.
std::string chemWith(const char* key, const char* type, const char* dname, double mm, int col,
                     const std::string& value, double mp = 100, double bp = 1000) {
  // The default mp of 100 still lets a solid be a lump in the 0-100 window of the Zn reactions, so
  // a changed Zn row brings no second fault there. set() runs last and overrides whatever the
  // constructor put in that column.
  ChemRow r(key, type, key, dname, mm, mp, bp);
  r.set(col, value);
  return r.line();
}

// Each case puts one row into a fresh copy of the good tables. The exact number of problems is
// checked too, so a rule that starts to report extra faults fails here as well.
TEST(TableCheckTest, EachBrokenRowIsCaughtAtItsRowAndField) {
  ChemRow shortRow("Zz", "Solid", "Z", "Zr", 91.224, 1855, 4409);
  std::string shortLine = shortRow.line();
  // Cutting at the last comma removes one field, 34 down to 33. A wrong field count is reported at
  // the first missing field or the first surplus one.
  shortLine.erase(shortLine.rfind(','));

  // In the forms column 1 is a lump, 2 a liquid, 3 a gas and 4 dissolved. A form only has to be
  // possible in part of the window: CaCO3 melts at 825 and counts as a lump up to 825 + 150 = 975,
  // so 800-1500 passes while 1000-1500 does not. In a window the dash is the separator, which is
  // why -10-100 is reported as 0 to 10. With H2O at 4 in place of 5 the hydrate row has 9 O on the
  // left and 4 + 4 = 8 on the right.
  const BrokenCase cases[] = {
      {"short chemical row", true, -1, shortLine, 34, "has 33 fields, expected 34"},
      {"long chemical row", true, -1, ChemRow("Zr", "Solid", "Z", "Zr", 91.224, 1855, 4409).line() + ",x",
       35, "has 35 fields"},
      {"molar mass off", true, 8, chemWith("Zn", "Solid", "Zn", 66, Chem::kMm, "66"), Chem::kMm,
       "molar mass 66 differs from 65.38"},
      {"colour without 0x", true, 8, chemWith("Zn", "Solid", "Zn", 65.38, Chem::kColor1, "FFFFFF"),
       Chem::kColor1, "not 0x and six hex digits"},
      {"unreadable formula", true, 8, chemWith("Zn", "Solid", "Zq", 65.38, Chem::kDName, "Zq"),
       Chem::kDName, "unknown element \"Zq\""},
      {"thousands separator", true, 8,
       chemWith("Zn", "Solid", "Zn", 65.38, Chem::kKH, "\"1,023.41\""), Chem::kKH, "not a number"},
      {"opacity above 1", true, 8, chemWith("Zn", "Solid", "Zn", 65.38, Chem::kAlpha2, "1.5"),
       Chem::kAlpha2, "outside 0 to 1"},
      {"unknown type", true, 8, chemWith("Zn", "solid", "Zn", 65.38, Chem::kMp, "419.5", 419.5, 907),
       Chem::kType, "not Liquid, Solid or Gas"},
      {"solid out of order", true, -1, ChemRow("Ag", "Solid", "Silver", "Ag", 107.87, 961.8, 2162).line(),
       Chem::kCName, "\"Ag\" comes after \"ZnCl2\" among the Solid rows"},
      {"repeated key", true, -1, chemWith("ZnCl2", "Solid", "ZnCl2", 136.3, Chem::kCName, "Zz", 290, 732),
       Chem::kKey, "key \"ZnCl2\" repeats row 11"},
      {"minus in CName", true, -1, chemWith("Zz", "Solid", "Zr", 91.224, Chem::kCName, "Zr-Zr"),
       Chem::kCName, "holds '-' or '_'"},
      // The dye needs no formula; the reaction naming litmus now names nothing.
      {"litmus not second", true, 1, ChemRow("Blue", "Liquid", "Blue dye", "Blue", 0, 0, 100).line(),
       Chem::kCName, "row 2 of the table must be Litmus, not \"Blue\"", 3},

      {"short reaction row", false, -1, "CaO,1,CaO,CaO,1-1,0-100,1,,0", 10, "has 9 fields, expected 10"},
      {"unknown product", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl3-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kProducts, "names no chemical \"ZnCl3\""},
      {"unknown reactant", false, 0, "Zn_HCL,0.05,Zn-HCL,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kReactants, "names no chemical \"HCL\""},
      {"unbalanced", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-1-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kModulus, "not balanced: Cl 1 vs 2, H 1 vs 2"},
      {"unbalanced hydrate", false, 2, "CuSO45H2O,0.01,CuSO45H2O,CuSO4-H2O,1-1-4,100-300,1,,-1,0xFFFFFF",
       Reaction::kModulus, "not balanced: H 10 vs 8, O 9 vs 8"},
      {"coefficient count", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kModulus, "has 3 coefficients for 2 reactants and 2 products"},
      {"key not lump first", false, 0, "HCl_Zn,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kKey, "key must be \"Zn_HCl\""},
      {"lump listed second", false, 0, "HCl_Zn,0.05,HCl-Zn,ZnCl2-H2,2-1-1-1,0-100,4-1,BUBBLE,5,0xFFFFFF",
       Reaction::kReactants, "the lump goes first: \"Zn-HCl\""},
      {"gases not ascending", false, 3, "O2_H2,1,O2-H2,H2O,1-2-2,0-100,3-3,EXPLODE3,50,0xFFAA00",
       Reaction::kReactants, "ascending character order: \"H2-O2\""},
      {"equal keys", false, -1, "Zn_Zn,1,Zn-Zn,Zn,1-1-2,0-100,1-1,,0,0x000000", Reaction::kReactants,
       "two equal keys never react"},
      {"liquid with gas", false, -1, "HCl_O2,1,HCl-O2,HCl-O2,1-1-1-1,0-100,4-3,,0,0x000000",
       Reaction::kForms, "nothing meets dissolved with a gas"},
      {"single reactant as liquid", false, 2,
       "CuSO45H2O,0.01,CuSO45H2O,CuSO4-H2O,1-1-5,120-300,2,,-1,0xFFFFFF", Reaction::kForms,
       "a single reactant reacts only as a lump"},
      // A lump melts only slowly past its melting point (825 here): 150 °C more still count.
      {"lump above its melting point", false, 1, "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,1000-1500,1,,-2,0x808080",
       Reaction::kForms, "CaCO3 cannot be a lump between 1000 and 1500"},
      {"insoluble as dissolved", false, -1, "Zn_CaO,0.1,Zn-CaO,Zn-CaO,1-1-1-1,0-100,1-4,,0,0x000000",
       Reaction::kForms, "CaO cannot be dissolved"},
      {"gas below its boiling point", false, -1, "Zn_H2O,0.1,Zn-H2O,Zn-H2O,1-1-1-1,0-50,1-3,,0,0x000000",
       Reaction::kForms, "H2O cannot be a gas between 0 and 50"},
      {"solid never liquid", false, -1, "CaO_HCl,0.1,CaO-HCl,CaO-HCl,1-1-1-1,0-100,2-4,,0,0x000000",
       Reaction::kForms, "CaO cannot be a liquid entry"},
      {"form count", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1,BUBBLE,5,0xFFFFFF",
       Reaction::kForms, "has 1 forms for 2 reactants"},
      {"form code", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-5,BUBBLE,5,0xFFFFFF",
       Reaction::kForms, "form \"5\" is not 1, 2, 3 or 4"},
      {"negative window", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,-10-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kWindow, "reads as 0 to 10"},
      {"window upside down", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,100-0,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kWindow, "lower limit above the upper"},
      {"bad effect colour", false, 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,#FFFFFF",
       Reaction::kEffectColor, "not 0x and six hex digits"},
      {"zero speed", false, 0, "Zn_HCl,0,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
       Reaction::kSpeed, "not a positive number"},
      {"repeated reaction key", false, -1, "CaCO3,0.02,CaCO3,CaO-CO2,1-1-1,800-1500,1,,-2,0x808080",
       Reaction::kKey, "key \"CaCO3\" repeats row 3"},
  };
  for (const BrokenCase& c : cases) {
    Tables t;
    std::vector<std::string>& rows = c.inChemicals ? t.chems : t.reactions;
    // For an appended row this is the index it is about to get, so it has to be taken before
    // push_back.
    size_t index = c.index < 0 ? rows.size() : static_cast<size_t>(c.index);
    if (c.index < 0)
      rows.push_back(c.row);
    else
      rows[index] = c.row;
    std::vector<Problem> ps = run(t);
    // This must be an ASSERT, because the lines below read ps[0]. A mismatch ends the test, and
    // the remaining cases do not run.
    ASSERT_EQ(ps.size(), c.count) << c.what << ":\n" << dump(ps);
    EXPECT_EQ(ps[0].file, c.inChemicals ? "cdb.csv" : "rdb.csv") << c.what;
    EXPECT_EQ(ps[0].row, Tables::lineOf(index)) << c.what;
    EXPECT_EQ(ps[0].field, c.field) << c.what << ": " << ps[0].message;
    EXPECT_NE(ps[0].message.find(c.message), std::string::npos) << c.what << ": " << ps[0].message;
  }
}

TEST(TableCheckTest, MissingRequiredChemicalAndWaterFirst) {
  Tables t;
  std::vector<Problem> ps = run(t, {"H2O", "N2"});
  ASSERT_EQ(ps.size(), 1u) << dump(ps);
  // No row can be blamed for a chemical that is absent, so the problem carries row 0.
  EXPECT_EQ(tablecheck::format(ps[0]), "cdb.csv:0:6: no chemical \"N2\", which the lab needs");

  // Swapping the two leading rows breaks both.
  std::swap(t.chems[0], t.chems[1]);
  ps = run(t);
  ASSERT_EQ(ps.size(), 2u) << dump(ps);
  // Water and litmus each have a fixed place, so the swap gives one problem for each row and not a
  // single one for the pair.
  EXPECT_EQ(ps[0].row, 2);
  EXPECT_EQ(ps[1].row, 3);
}

TEST(TableCheckTest, ExceptionsAreListedOnce) {
  for (const char* e : {"Litmus", "Blue", "Mint", "Yellow", "Purple", "Green"})
    EXPECT_TRUE(tablecheck::isFormulaException(e)) << e;
  // Names are matched exactly, including case.
  EXPECT_FALSE(tablecheck::isFormulaException("litmus"));
  EXPECT_FALSE(tablecheck::isFormulaException("H2O"));
  // The shipped list asks for every dye and the air.
  std::vector<std::string> req = tablecheck::shippedRequirements();
  for (const char* k : {"H2O", "O2", "N2", "Litmus", "Blue", "Hg", "I2", "Si", "Mn"})
    EXPECT_NE(std::find(req.begin(), req.end(), k), req.end()) << k;
}

// Returns false and leaves text as it was when the file cannot be opened, so a caller can tell a
// missing file from an empty one. Binary mode keeps the line ends as they are in the file.
bool slurp(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

TEST(TableCheckTest, ReportsReactionsThatNeverHappenAndProductsThatNeverShow) {
  tablecheck::Options opt;
  opt.reachability = true;
  Tables t;
  EXPECT_EQ(dump(tablecheck::check(t.cdb(), t.rdb(), opt)), "");
  // Nothing offers or makes the hydrate; the chalk row can make its oxide only hot
  // enough, and the one-lump row can never be too hot to matter.
  Tables offline;
  // rfind with position 0 tests for a prefix, and the comma makes it match the whole key. The row
  // is rebuilt with the fixture's values, except that the hydrate is no longer on offer.
  for (std::string& row : offline.chems)
    if (row.rfind("CuSO45H2O,", 0) == 0) row = ChemRow("CuSO45H2O", "Solid", "Blue vitriol", "CuSO4·5H2O", 249.69, 110, 99999)
                                                   .set(Chem::kSol, "32").set(Chem::kAvailable, "0").line();
  auto ps = tablecheck::check(offline.cdb(), offline.rdb(), opt);
  ASSERT_EQ(ps.size(), 1u) << dump(ps);
  EXPECT_EQ(ps[0].row, Tables::lineOf(2));
  EXPECT_NE(ps[0].message.find("can never happen"), std::string::npos);
  // A product made in too small a share never reaches what shows, even from a supply.
  Tables crumbs;
  // The coefficient of CaO drops from 1 to 0.001. That also unbalances the row, so the loop below
  // looks for one particular message and does not count problems.
  crumbs.reactions[1] = "CaCO3,0.01,CaCO3,CaO-CO2,1-0.001-1,800-1500,1,,-2,0x808080";
  ps = tablecheck::check(crumbs.cdb(), crumbs.rdb(), opt);
  bool never = false;
  // find() == 0 means the message has to begin with these words.
  for (const Problem& p : ps) never = never || (p.row == Tables::lineOf(1) && p.message.find("CaO never shows") == 0);
  EXPECT_TRUE(never) << dump(ps);
}

// Formation enthalpies for the small tables (kJ/mol; state at 25 °C, then dissolved).
std::string thermoFixture(std::vector<std::string> extra = {}) {
  std::vector<std::string> rows = {
      "H2O,-285.83,,,,,,,,,,,,,,,,",          "Litmus,-285.83,,,,,,,,,,,,,,,,",
      "HCl,-92.31,-167.16,,,,,2,19,,,,,,,,,", "CaCO3,-1207.6,,,,,,,,,,,,,,,,",
      "CaO,-634.9,,,,,,,,,,,,,,,,",           "CuSO4,-771.36,-844.5,,,,,2,,,,,,,,,,",
      "CuSO45H2O,-2279.65,-2273.65,,,,,2,,,,,,,,,,", "Zn,0,,,,,,,,,,,,,,,,",
      "ZnCl2,-415.1,-488.21,,,,,3,,,,,,,,,,", "CO2,-393.5,-413.8,,,,,1,0.034,,,,,,,,,",
      "H2,0,,,,,,,,,,,,,,,,",                 "O2,0,,,,,,,,,,,,,,,,",
  };
  // An extra row replaces the one with its key, or joins the end.
  for (const std::string& e : extra) {
    // The key is the text before the first comma. A row with a known key has to replace the old
    // one, since the checker reports a repeated key in the thermo table as a problem of its own.
    std::string key = e.substr(0, e.find(','));
    auto same = std::find_if(rows.begin(), rows.end(),
                             [&](const std::string& r) { return r.substr(0, r.find(',')) == key; });
    if (same != rows.end())
      *same = e;
    else
      rows.push_back(e);
  }
  return table("CName,Hf,HfAq,CpSolid,CpLiquid,Hfus,Hvap,VantHoff,Henry,Cation,Cations,Sol0,Sol20,"
               "Sol40,Sol60,Sol80,Sol100,Estimated",
               rows);
}

// The fixture's rows with heats that agree with the enthalpies above.
Tables heatedTables() {
  Tables t;
  // The computed heats rounded to whole kJ, for instance 154 for 153.89. With the basic fixture's
  // heats a check against the enthalpies would report rows such as Zn_HCl, where 5 is far from
  // 153.89.
  t.reactions = {
      "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,154,0xFFFFFF",
      "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,800-1500,1,,-179,0x808080",
      "CuSO45H2O,0.01,CuSO45H2O,CuSO4-H2O,1-1-5,100-300,1,,-79,0xFFFFFF",
      "H2_O2,1,H2-O2,H2O,2-1-2,0-100,3-3,EXPLODE3,572,0xFFAA00",
      "Zn_Litmus,0.1,Zn-Litmus,Zn-Litmus,1-1-1-1,0-100,1-2,,0,0x000000",
  };
  return t;
}

// A heat is the sum over the reactants minus the sum over the products, each enthalpy times its
// coefficient, so a positive number means heat given off. For Zn_HCl: 2 * -167.16 - (-488.21) =
// 153.89. For the hydrate: -2279.65 - (-771.36 + 5 * -285.83) = -79.14.
TEST(HeatCheckTest, ComputesEachRowFromFormationEnthalpies) {
  Tables t = heatedTables();
  auto heats = tablecheck::heatsOfReaction(t.cdb(), t.rdb(), thermoFixture());
  ASSERT_EQ(heats.size(), 5u);
  // Zn + 2HCl(aq) -> ZnCl2(aq) + H2(g): the salt stays dissolved, the hydrogen leaves.
  EXPECT_NEAR(heats[0].computed, 153.89, 0.01);
  EXPECT_EQ(heats[0].line, 2);
  // A dry decomposition: every substance in its state at 25 °C.
  EXPECT_NEAR(heats[1].computed, -179.2, 0.01);
  EXPECT_NEAR(heats[2].computed, -79.14, 0.01);
  EXPECT_NEAR(heats[3].computed, 571.66, 0.01);
  // The same substances in equal amounts on both sides cancel out.
  EXPECT_NEAR(heats[4].computed, 0, 1e-9);
  for (const auto& h : heats) EXPECT_FALSE(h.off()) << h.key;
}

// The limit is a quarter of the computed heat, not of the stated one. For 153.89 that is 38.47, so
// 120 (off by 33.89) passes and 115 (off by 38.89) does not. When ZnCl2 has no dissolved value its
// solid one is used: -334.32 + 415.1 = 80.78, which a stated 81 matches.
TEST(HeatCheckTest, ReportsHeatsTooFarOffAndMissingEnthalpies) {
  struct Case {
    const char* what;
    int index;
    std::string row;
    std::vector<std::string> thermo;  // rows added to (or replacing) the enthalpies
    const char* message;              // empty: no problem
  } cases[] = {
      {"a tenth of the real heat", 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,15,0xFFFFFF", {},
       "heat 15 kJ is more than 25 % from 153.9 kJ"},
      {"the wrong sign", 1, "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,800-1500,1,,179,0x808080", {},
       "heat 179 kJ is more than 25 % from -179.2 kJ"},
      {"within a quarter", 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,120,0xFFFFFF", {}, ""},
      {"just past a quarter", 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,115,0xFFFFFF", {},
       "heat 115 kJ"},
      // Near zero a few kJ are within the enthalpies' own uncertainty.
      {"a heat near zero", 4, "Zn_Litmus,0.1,Zn-Litmus,Zn-Litmus,1-1-1-1,0-100,1-2,,2.5,0x000000", {}, ""},
      {"a chemical without enthalpy", 1, "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,800-1500,1,,-179,0x808080",
       {"CaO,,,,,,,,,,,,,,,,,"}, "no formation enthalpy for CaO"},
      // The dissolved value stands in for nothing: without it the solid's is used.
      {"no dissolved value", 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,81,0xFFFFFF",
       {"ZnCl2,-415.1,,,,,,3,,,,,,,,,,"}, ""},
      {"neither value", 0, "Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,154,0xFFFFFF",
       {"ZnCl2,,,,,,,3,,,,,,,,,,"}, "no formation enthalpy for ZnCl2 (dissolved)"},
  };
  for (const Case& c : cases) {
    Tables t = heatedTables();
    size_t index = c.index < 0 ? t.reactions.size() : static_cast<size_t>(c.index);
    if (c.index < 0)
      t.reactions.push_back(c.row);
    else
      t.reactions[index] = c.row;
    tablecheck::Options opt;
    opt.thermoText = thermoFixture(c.thermo);
    std::vector<Problem> ps = tablecheck::check(t.cdb(), t.rdb(), opt);
    // An empty message marks a case that must pass. It has to leave the loop here, as there is no
    // ps[0] to look at.
    if (!*c.message) {
      EXPECT_EQ(dump(ps), "") << c.what;
      continue;
    }
    ASSERT_EQ(ps.size(), 1u) << c.what << ":\n" << dump(ps);
    EXPECT_EQ(ps[0].file, "rdb.csv") << c.what;
    EXPECT_EQ(ps[0].row, Tables::lineOf(index)) << c.what;
    EXPECT_EQ(ps[0].field, Reaction::kHeat) << c.what;
    EXPECT_NE(ps[0].message.find(c.message), std::string::npos) << c.what << ": " << ps[0].message;
  }
}

TEST(HeatCheckTest, PrecipitatesAndEscapingGasesKeepTheirOwnState) {
  // CO2 bubbling off a wet reaction counts as gas, CaCO3 made in water as a solid, HCl
  // made in water stays dissolved.
  Tables t = heatedTables();
  // The row lands after the gases, outside the sorted order. This test calls heatsOfReaction
  // directly and does not run the table check.
  t.chems.push_back(ChemRow("CaCl2", "Solid", "Calcium chloride", "CaCl2", 110.98, 772, 1935)
                        .set(Chem::kSol, "81").line());
  t.reactions = {"CaCO3_HCl,0.6,CaCO3-HCl,CaCl2-H2O-CO2,1-2-1-1-1,0-100,1-4,BUBBLE,15,0xFFFFFF",
                 "CaCl2_CO2,0.1,CaCl2-CO2,CaCO3-HCl,1-1-1-2,0-100,1-4,,0,0xFFFFFF"};
  std::string thermo = thermoFixture({"CaCl2,-795.4,-877.15,,,,,3,,,,,,,,,,"});
  auto heats = tablecheck::heatsOfReaction(t.cdb(), t.rdb(), thermo);
  ASSERT_EQ(heats.size(), 2u);
  // Comes to 14.56: HCl and CaCl2 count as dissolved, the CaCO3 lump as solid and the escaping CO2
  // as gas at -393.5.
  EXPECT_NEAR(heats[0].computed, -1207.6 + 2 * -167.16 - (-877.15 - 285.83 - 393.5), 0.01);
  // Here CO2 is a dissolved reactant (form 4) and takes -413.8, while CaCl2 is a lump and takes
  // its solid value, -795.4. The result, 332.72, is not compared with the 0 stated in the row.
  EXPECT_NEAR(heats[1].computed, -795.4 - 413.8 - (-1207.6 + 2 * -167.16), 0.01);
}

TEST(TableCheckTest, FactTableFaultsAreCaughtAtTheirRowAndField) {
  struct Case {
    const char* what;
    // A pointer to member names the Options text that receives the body, so one loop can serve all
    // four fact tables.
    std::string tablecheck::Options::*text;
    std::string body;
    int row, field;
    const char* message;
  } cases[] = {
      {"thermo row for no chemical", &tablecheck::Options::thermoText,
       "Zq,0,,,,,,,,,,,,,,,,", 2, 1, "names no chemical \"Zq\""},
      {"thermo short row", &tablecheck::Options::thermoText, "Zn,0", 2, 3, "has 2 fields, expected 18"},
      {"thermo word", &tablecheck::Options::thermoText, "Zn,zero,,,,,,,,,,,,,,,,", 2, 2, "not a number"},
      {"negative solubility", &tablecheck::Options::thermoText, "Zn,0,,,,,,,,,,-1,,,,,,", 2, 12, "below 0"},
      {"cation without count", &tablecheck::Options::thermoText, "ZnCl2,-415.1,,,,,,3,,Zn2+,,,,,,,,", 2, 11,
       "go together"},
      {"estimate of no column", &tablecheck::Options::thermoText, "Zn,0,,,,,,,,,,,,,,,,Hf Cp", 2, 18,
       "\"Cp\" is no column"},
      {"repeated thermo key", &tablecheck::Options::thermoText,
       "Zn,0,,,,,,,,,,,,,,,,\r\nZn,0,,,,,,,,,,,,,,,,", 3, 1, "repeats row 2"},
      {"no element", &tablecheck::Options::elementText, "Xx,none,", 2, 1, "\"Xx\" is no element"},
      {"colour word", &tablecheck::Options::elementText, "Na,yellow,589", 2, 2, "neither 0x"},
      {"ion without pKa", &tablecheck::Options::ionText, "Cu2+,2,", 2, 3, "a value is needed"},
      {"mixing row short", &tablecheck::Options::mixingText, "H2O,1,1", 2, 4, "has 3 fields"},
  };
  const char* headers[] = {"CName,Hf", "Symbol,FlameColor,FlameLine", "Ion,Charge,pKa", "CName"};
  for (const Case& c : cases) {
    Tables t = heatedTables();
    tablecheck::Options opt;
    const char* header = c.text == &tablecheck::Options::thermoText     ? headers[0]
                         : c.text == &tablecheck::Options::elementText  ? headers[1]
                         : c.text == &tablecheck::Options::ionText      ? headers[2]
                                                                        : headers[3];
    opt.*(c.text) = std::string(header) + "\r\n" + c.body + "\r\n";
    std::vector<Problem> ps = tablecheck::check(t.cdb(), t.rdb(), opt);
    // A thermal table that lacks rows leaves heats it cannot compute: look for ours.
    const Problem* found = nullptr;
    // Row, field and message must all match in the same problem. The pointer refers into ps, which
    // stays unchanged until the end of this pass.
    for (const Problem& p : ps)
      if (p.row == c.row && p.field == c.field && p.message.find(c.message) != std::string::npos) found = &p;
    EXPECT_NE(found, nullptr) << c.what << ":\n" << dump(ps);
  }
}

TEST(TableCheckTest, ShippedTablesPass) {
  const std::string dir = std::string(MIXORA_SOURCE_DIR) + "/CSV/";
  std::string cdb, rdb;
  bool haveC = slurp(dir + "cdb.csv", cdb), haveR = slurp(dir + "rdb.csv", rdb);
  // With neither main table present the test is skipped. When just one is there, the asserts below
  // make it fail, so half a pair does not go unnoticed.
  if (!haveC && !haveR) GTEST_SKIP() << "CSV/cdb.csv and CSV/rdb.csv are not written yet";
  ASSERT_TRUE(haveC) << "CSV/rdb.csv exists but CSV/cdb.csv does not";
  ASSERT_TRUE(haveR) << "CSV/cdb.csv exists but CSV/rdb.csv does not";
  tablecheck::Options opt;
  // These names replace the default file names in the reported problems, so a failure points to
  // the path inside the source tree.
  opt.chemicalName = "CSV/cdb.csv";
  opt.reactionName = "CSV/rdb.csv";
  opt.required = tablecheck::shippedRequirements();
  opt.reachability = true;
  // The fact tables and every heat of reaction against their formation enthalpies.
  ASSERT_TRUE(slurp(dir + "thermo.csv", opt.thermoText));
  ASSERT_TRUE(slurp(dir + "elements.csv", opt.elementText));
  ASSERT_TRUE(slurp(dir + "ions.csv", opt.ionText));
  ASSERT_TRUE(slurp(dir + "mixing.csv", opt.mixingText));
  opt.thermoName = "CSV/thermo.csv";
  std::vector<Problem> ps = tablecheck::check(cdb, rdb, opt);
  EXPECT_TRUE(ps.empty()) << ps.size() << " problems:\n" << dump(ps);
}

}  // namespace
}  // namespace mixora
