/*
 * Checks the chemical and reaction tables from text to lookup: small tables are built in memory,
 * installed into the static Database and read back by type, key, name or reaction key. Reactions
 * point at chemical records, so a reaction table that comes first is held until the chemicals are
 * in. The later tests go through Database::init with a fake file service that answers on demand,
 * which lets them choose the order, the failures and the lateness of the answers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ChemFixtures.h"

namespace mixora {
namespace {

using testing::ChemRow;
using testing::chemHeader;
using testing::reactionHeader;
using testing::table;

class DatabaseTest : public testing::ChemTest {
 protected:
  // Nine chemicals, eight of them offered. Several tests count on these rows and their order: four
  // offered solids, two liquids, two gases, and ZnCl2 held back.
  static std::string chems(const std::string& eol = "\r\n") {
    ChemRow water("H2O", "Liquid", "Water", "H2O", 18.015, 0, 99.97);
    ChemRow ag("Ag", "Solid", "Silver", "Ag", 107.87, 961.8, 2162);
    ChemRow zn("Zn", "Solid", "Zinc", "Zn", 65.38, 419.5, 907);
    ChemRow hcl("HCl", "Liquid", "Hydrochloric acid", "HCl", 36.46, -114, -85);
    hcl.set(Chem::kSol, "72");
    ChemRow zncl2("ZnCl2", "Solid", "Zinc chloride", "ZnCl2", 136.3, 290, 732);
    // Takes ZnCl2 out of the lists Get returns while its record stays, so a reaction can still
    // name it as a product.
    zncl2.set(Chem::kAvailable, "0");
    ChemRow h2("H2", "Gas", "Hydrogen", "H2", 2.016, -259, -253);
    ChemRow caco3("CaCO3", "Solid", "Calcium carbonate", "CaCO3", 100.09, 825, 99999);
    ChemRow cao("CaO", "Solid", "Calcium oxide", "CaO", 56.08, 2613, 2850);
    ChemRow co2("CO2", "Gas", "Carbon dioxide", "CO2", 44.01, -78, -78);
    return table(chemHeader(), {water.line(), ag.line(), zn.line(), hcl.line(), zncl2.line(),
                                h2.line(), caco3.line(), cao.line(), co2.line()},
                 eol);
  }
  // One row for each shape of reaction: two reactants with two products, one reactant that splits,
  // and a temperature range that starts below zero. Lists inside a cell are joined with '-'.
  static std::string reactions() {
    return table(reactionHeader(),
                 {"Zn_HCl,0.05,Zn-HCl,ZnCl2-H2,1-2-1-1,0-100,1-4,BUBBLE,5,0xFFFFFF",
                  "CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,825-1500,1,,-2,0x808080",
                  "Ag_HCl,0.2,Ag-HCl,ZnCl2,1-1-1,-10-50,1-4,,0,0x000000"});
  }
  // Turns records into keys so that a failed comparison prints names and not addresses. The list
  // must hold no null entry.
  static std::vector<std::string> names(const std::vector<const Chem*>& list) {
    std::vector<std::string> out;
    for (const Chem* c : list) out.push_back(c->CName);
    return out;
  }
};

TEST_F(DatabaseTest, GetListsOfferedChemicalsByTypeInFileOrder) {
  Database::install(chems(), reactions());
  EXPECT_EQ(names(Database::Get("Solid")), (std::vector<std::string>{"Ag", "Zn", "CaCO3", "CaO"}));
  EXPECT_EQ(names(Database::Get("Liquid")), (std::vector<std::string>{"H2O", "HCl"}));
  EXPECT_EQ(names(Database::Get("Gas")), (std::vector<std::string>{"H2", "CO2"}));
  // The type is matched with its capitals.
  EXPECT_TRUE(Database::Get("solid").empty());
  // Nine and not eight: the key list and the pool count ZnCl2 too.
  EXPECT_EQ(Database::ChemList().size(), 9u);
  EXPECT_EQ(Database::ChemPool().size(), 9u);
  // Not offered, still there.
  ASSERT_NE(Database::GetChem("ZnCl2"), nullptr);
  EXPECT_EQ(Database::GetChem("ZnCl2")->Avaliable, 0);
}

// Before an install, lookups give empty lists and null instead of failing. Each table counts by
// itself: chemicals alone can be looked up while reactions are still absent.
TEST_F(DatabaseTest, EmptyUntilInstalled) {
  EXPECT_TRUE(Database::Get("Solid").empty());
  EXPECT_EQ(Database::GetChem("H2O"), nullptr);
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);
  Database::installChemicals(chems());
  EXPECT_NE(Database::GetChem("H2O"), nullptr);
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);
  EXPECT_FALSE(Database::reactionsInstalled());
}

TEST_F(DatabaseTest, LfOnlyTableInstalls) {
  Database::installChemicals(chems("\n"));
  EXPECT_EQ(Database::ChemList().size(), 9u);
  // CO2 is the last row, so finding it shows that the rows were split at LF through to the end.
  ASSERT_NE(Database::GetChem("CO2"), nullptr);
  EXPECT_DOUBLE_EQ(Database::GetChem("CO2")->Mm, 44.01);
}

// The key list gets an entry for each row, but a key has one record and the later row wins. Both
// entries therefore lead to the same pointer.
TEST_F(DatabaseTest, DuplicateKeyKeepsLaterRecordListedTwice) {
  ChemRow first("Na", "Solid", "Sodium", "Na", 22.99, 97.8, 883);
  ChemRow second("Na", "Solid", "Sodium metal", "Na", 22.99, 97.8, 883);
  Database::installChemicals(table(chemHeader(), {first.line(), second.line()}));
  std::vector<const Chem*> solids = Database::Get("Solid");
  ASSERT_EQ(solids.size(), 2u);
  EXPECT_EQ(solids[0], solids[1]);
  EXPECT_EQ(solids[0]->RName, "Sodium metal");
  EXPECT_EQ(Database::GetChem("Na"), solids[0]);
  EXPECT_EQ(Database::ChemList(), (std::vector<std::string>{"Na", "Na"}));
}

TEST_F(DatabaseTest, RowsWithoutKeySkipped) {
  ChemRow keyless("", "Solid", "Ghost", "X", 1, 1, 2);
  ChemRow real("Cu", "Solid", "Copper", "Cu", 63.55, 1085, 2562);
  Database::installChemicals(table(chemHeader(), {keyless.line(), real.line()}));
  EXPECT_EQ(Database::ChemList(), (std::vector<std::string>{"Cu"}));
  // The skipped row cannot be reached by its display name either.
  EXPECT_EQ(Database::GetChem("Ghost"), nullptr);
}

// The display name matches in any case, the key only as written: "h2o" fits neither the key H2O
// nor the name Water. Spaces are not trimmed.
TEST_F(DatabaseTest, GetChemMatchesNameIgnoringCaseAndKeyExactly) {
  Database::install(chems(), reactions());
  const Chem* water = Database::GetChem("H2O");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(Database::GetChem("WATER"), water);
  EXPECT_EQ(Database::GetChem("water"), water);
  EXPECT_EQ(Database::GetChem("h2o"), nullptr);
  EXPECT_EQ(Database::GetChem("Water "), nullptr);
  EXPECT_EQ(Database::GetChem("Nothing"), nullptr);
  EXPECT_EQ(Database::GetChem(""), nullptr);
}

TEST_F(DatabaseTest, GetChemUsesNameOfInstalledLanguage) {
  // Set before the install, because the display name is picked from the language's column while
  // the rows are read.
  Loc::LG = "ko";
  ChemRow water("H2O", "Liquid", "Water", "H2O", 18.015, 0, 99.97);
  water.set(Chem::kKR, "물");
  ChemRow nameless("Zn", "Solid", "Zinc", "Zn", 65.38, 419.5, 907);
  nameless.set(Chem::kKR, "");
  Database::installChemicals(table(chemHeader(), {water.line(), nameless.line()}));
  EXPECT_EQ(Database::GetChem("물"), Database::GetChem("H2O"));
  // With Korean installed the English name no longer finds anything.
  EXPECT_EQ(Database::GetChem("Water"), nullptr);
  // An empty cell stays empty; the English name does not step in. The chemical can still be found
  // by its key.
  EXPECT_EQ(Database::GetChem("Zn")->RName, "");
  // An empty text does not pick the chemical with the empty name.
  EXPECT_EQ(Database::GetChem(""), nullptr);
}

// Either order of the two names gives the same key, so a pair has one spelling. The smaller text
// goes first by character code, and a text that begins another goes before it, as Na before NaCl.
TEST_F(DatabaseTest, GetMassKeyOrdersByCharacterCodes) {
  EXPECT_EQ(Database::GetMassKey("H2O", "Ag"), "Ag_H2O");
  EXPECT_EQ(Database::GetMassKey("Ag", "H2O"), "Ag_H2O");
  EXPECT_EQ(Database::GetMassKey("a", "B"), "B_a");  // capitals first
  EXPECT_EQ(Database::GetMassKey("Na", "NaCl"), "Na_NaCl");
  EXPECT_EQ(Database::GetMassKey("Zn", "Zn"), "Zn_Zn");
  Database::install(chems(), reactions());
  const Chem* zn = Database::GetChem("Zn");
  const Chem* cao = Database::GetChem("CaO");
  // The overload for records orders by CName, and C comes before Z.
  EXPECT_EQ(Database::GetMassKey(zn, cao), "CaO_Zn");
  EXPECT_EQ(Database::GetMassKey(cao, zn), "CaO_Zn");
}

// Follows one row through each of its cells. The two keys in "Zn-HCl" become pointers to the
// installed records, not copies, so they can be compared with what GetChem returns.
TEST_F(DatabaseTest, ReactionRecordFromRow) {
  Database::install(chems(), reactions());
  EXPECT_EQ(Database::ReactionPool().size(), 3u);
  const Reaction* r = Database::GetMassReaction("Zn_HCl");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Key, "Zn_HCl");
  ASSERT_EQ(r->Reactant.size(), 2u);
  EXPECT_EQ(r->Reactant[0], Database::GetChem("Zn"));
  EXPECT_EQ(r->Reactant[1], Database::GetChem("HCl"));
  ASSERT_EQ(r->Product.size(), 2u);
  EXPECT_EQ(r->Product[0], Database::GetChem("ZnCl2"));
  EXPECT_EQ(r->Product[1], Database::GetChem("H2"));
  // Reactants first, then products: 1 Zn and 2 HCl give 1 ZnCl2 and 1 H2.
  EXPECT_EQ(r->Modulus, (std::vector<double>{1, 2, 1, 1}));
  // Window 0..100, a lump meeting a dissolved entry.
  EXPECT_EQ(r->con.temp1, 0);
  EXPECT_EQ(r->con.temp2, 100);
  EXPECT_EQ(r->con.State, (std::vector<double>{1, 4}));
  EXPECT_DOUBLE_EQ(r->reactionSpeed, 0.05);
  EXPECT_EQ(r->Effect, "BUBBLE");
  EXPECT_EQ(r->Rek, 5);
  EXPECT_EQ(r->EffectColor, 0xFFFFFF);
  // The lookup takes the key as the row spells it and does not try the names the other way round.
  EXPECT_EQ(Database::GetMassReaction("HCl_Zn"), nullptr);
}

// With one reactant the key is that chemical's own, and State has one entry. Modulus still covers
// both sides: one reactant and two products make three numbers.
TEST_F(DatabaseTest, SingleReactantRow) {
  Database::install(chems(), reactions());
  const Reaction* r = Database::GetMassReaction("CaCO3");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Reactant, (std::vector<const Chem*>{Database::GetChem("CaCO3")}));
  EXPECT_EQ(r->Product.size(), 2u);
  EXPECT_EQ(r->con.State, (std::vector<double>{1}));
  EXPECT_EQ(r->Modulus, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(r->con.temp1, 825);
  EXPECT_EQ(r->con.temp2, 1500);
  EXPECT_EQ(r->Effect, "");
  // In this column the minus is a sign; in the temperature column it separates the limits.
  EXPECT_EQ(r->Rek, -2);
}

// The minus in "-10-50" acts as a separator with nothing before it. The window becomes 0 to 10 and
// the 50 is not used.
TEST_F(DatabaseTest, NegativeLowerLimitReadsAsZeroToItsMagnitude) {
  Database::install(chems(), reactions());
  const Reaction* r = Database::GetMassReaction("Ag_HCl");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->con.temp1, 0);
  EXPECT_EQ(r->con.temp2, 10);
}

// An unknown key does not drop the row. Its place is kept as null, so the entries stay in line
// with Modulus, and code that walks Reactant or Product must expect null.
TEST_F(DatabaseTest, UnknownKeysLeaveNullEntries) {
  Database::install(chems(), table(reactionHeader(),
                                   {"Zn_Xy,1,Zn-Xy,Qq,1-1-1,0-100,1-4,,0,0x000000"}));
  const Reaction* r = Database::GetMassReaction("Zn_Xy");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Reactant, (std::vector<const Chem*>{Database::GetChem("Zn"), nullptr}));
  EXPECT_EQ(r->Product, (std::vector<const Chem*>{nullptr}));
}

// One record for each key: the second row's speed of 0.5 replaces 0.01 and the pool does not grow.
TEST_F(DatabaseTest, LaterReactionRowReplacesEarlier) {
  Database::install(chems(), table(reactionHeader(),
                                   {"CaCO3,0.01,CaCO3,CaO-CO2,1-1-1,825-1500,1,,0,0x0",
                                    "CaCO3,0.5,CaCO3,CaO-CO2,1-1-1,900-1500,1,,0,0x0"}));
  ASSERT_NE(Database::GetMassReaction("CaCO3"), nullptr);
  EXPECT_DOUBLE_EQ(Database::GetMassReaction("CaCO3")->reactionSpeed, 0.5);
  EXPECT_EQ(Database::ReactionPool().size(), 1u);
}

TEST_F(DatabaseTest, ReactionTableWaitsForChemicals) {
  Database::installReactions(reactions());
  // The table is held but does not count as installed yet.
  EXPECT_FALSE(Database::reactionsInstalled());
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);
  Database::installChemicals(chems());
  // Installing the chemicals also installs the waiting reactions, with no second call.
  EXPECT_TRUE(Database::reactionsInstalled());
  const Reaction* r = Database::GetMassReaction("Zn_HCl");
  ASSERT_NE(r, nullptr);
  // Resolved against the chemicals, not left empty for having come early.
  EXPECT_EQ(r->Reactant[0], Database::GetChem("Zn"));
}

TEST_F(DatabaseTest, HooksRunOnceAfterChemicalsAndResetClearsThem) {
  int calls = 0;
  size_t seen = 0;
  // The hook reads the Database from inside the call. Finding four solids there shows that the
  // records are in place before hooks run.
  Database::onChemicalsInstalled([&] {
    ++calls;
    seen = Database::Get("Solid").size();
  });
  Database::installReactions(reactions());
  EXPECT_EQ(calls, 0);
  Database::installChemicals(chems());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, 4u);
  Database::installChemicals(chems());  // installed once only
  EXPECT_EQ(calls, 1);
  // The second install is ignored as a whole: nine keys, not eighteen.
  EXPECT_EQ(Database::ChemList().size(), 9u);

  Database::reset();
  EXPECT_EQ(Database::GetChem("H2O"), nullptr);
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);
  Database::installChemicals(chems());
  // Reset dropped the hook along with the tables, so a fresh install does not call it again.
  EXPECT_EQ(calls, 1);

  int late = 0;
  Database::onChemicalsInstalled([&] { ++late; });
  // A hook added after the install runs at once, so a caller need not know whether the chemicals
  // are in.
  EXPECT_EQ(late, 1);
}

// Files that answer only when told to.
class FakeFiles : public platform::Files {
 public:
  struct Request {
    std::string path;
    std::function<void(bool, std::string)> done;
  };
  std::vector<Request> requests;
  // Only notes the request. Nothing is called back until answer(), so a test can look at the
  // Database in between.
  void load(const std::string& path, std::function<void(bool, std::string)> done) override {
    requests.push_back({path, std::move(done)});
  }
  // Calls back every request made for this path, and keeps them, so a second answer would call
  // them again. A callback must not ask for another file: that would grow the list while it is
  // being walked.
  void answer(const std::string& path, bool ok, const std::string& text) {
    for (Request& r : requests)
      if (r.path == path) r.done(ok, text);
  }
};

TEST_F(DatabaseTest, InitRequestsEveryTableAtOnce) {
  FakeFiles files;
  platform::Platform p;
  p.files = &files;
  platform::install(p);
  Database::init();
  // An ASSERT, because the checks below index all six requests.
  ASSERT_EQ(files.requests.size(), 6u);
  EXPECT_EQ(files.requests[0].path, "../../CSV/cdb.csv");
  EXPECT_EQ(files.requests[1].path, "../../CSV/rdb.csv");
  EXPECT_EQ(files.requests[2].path, "../../CSV/thermo.csv");
  EXPECT_EQ(files.requests[3].path, "../../CSV/elements.csv");
  EXPECT_EQ(files.requests[4].path, "../../CSV/ions.csv");
  EXPECT_EQ(files.requests[5].path, "../../CSV/mixing.csv");

  // The fact tables need nothing else; one that cannot be read leaves only itself out.
  files.answer("../../CSV/thermo.csv", true, "CName,Hf\r\nZn,0\r\n");
  files.answer("../../CSV/elements.csv", true, "Symbol,FlameColor,FlameLine\r\nNa,0xFFC21A,589\r\n");
  // The one failure among the fact tables. The other three can still be looked up, but
  // factsInstalled stays false.
  files.answer("../../CSV/ions.csv", false, "");
  files.answer("../../CSV/mixing.csv", true, "CName\r\nC2H5OH\r\n");
  ASSERT_NE(Database::GetThermo("Zn"), nullptr);
  ASSERT_NE(Database::GetElement("Na"), nullptr);
  EXPECT_EQ(Database::GetElement("Na")->FlameColor, 0xFFC21Au);
  EXPECT_NE(Database::GetMixing("C2H5OH"), nullptr);
  EXPECT_FALSE(Database::factsInstalled());
  // Null because the thermo text has a row for Zn only.
  EXPECT_EQ(Database::GetThermo("HCl"), nullptr);

  // The reaction table comes first and waits.
  files.answer("../../CSV/rdb.csv", true, reactions());
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);
  files.answer("../../CSV/cdb.csv", true, chems());
  EXPECT_NE(Database::GetMassReaction("Zn_HCl"), nullptr);
  EXPECT_EQ(Database::Get("Solid").size(), 4u);
}

TEST_F(DatabaseTest, UnreadableTablesInstallNothing) {
  FakeFiles files;
  platform::Platform p;
  p.files = &files;
  platform::install(p);
  int calls = 0;
  Database::onChemicalsInstalled([&] { ++calls; });
  Database::init();
  // The text is a good table, but the failure flag alone decides: nothing is installed and the
  // hook does not run.
  files.answer("../../CSV/cdb.csv", false, chems());
  // Readable, yet it stays waiting, since the chemicals it needs did not come.
  files.answer("../../CSV/rdb.csv", true, reactions());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Database::Get("Solid").empty());
  EXPECT_EQ(Database::GetMassReaction("Zn_HCl"), nullptr);

  // Chemicals fine, reactions unreadable: library fills, no reaction ever runs.
  Database::reset();
  // Without this, answer() would also call the callbacks left from the first init.
  files.requests.clear();
  Database::init();
  files.answer("../../CSV/cdb.csv", true, chems());
  files.answer("../../CSV/rdb.csv", false, reactions());
  // The chemicals do not depend on the reaction table: the four solids are listed although it
  // failed.
  EXPECT_EQ(Database::Get("Solid").size(), 4u);
  EXPECT_FALSE(Database::reactionsInstalled());
}

TEST_F(DatabaseTest, InitWithoutFilesAndLateAnswersAfterReset) {
  Database::init();  // no files service: nothing happens
  EXPECT_FALSE(Database::chemicalsInstalled());

  FakeFiles files;
  platform::Platform p;
  p.files = &files;
  platform::install(p);
  Database::init();
  // Requests from before the reset are still open in the fake service. Their answers belong to the
  // old run, so the good table that arrives next must not fill the emptied Database.
  Database::reset();
  files.answer("../../CSV/cdb.csv", true, chems());
  EXPECT_FALSE(Database::chemicalsInstalled());
}

}  // namespace
}  // namespace mixora
