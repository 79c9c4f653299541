/*
 * Checks the thermo, element, ion and mixing tables and appends a Problem with file, line and
 * column for each mistake found; the tables themselves are left alone. checkFacts runs one method
 * per table given. Each passes its text through rows(), which weeds out malformed rows, and a
 * callback then checks the cells of those that remain. The ion table goes first, since its keys
 * are what the thermo table's cations are checked against. Column numbers count from 1, while the
 * fields vector counts from 0.
 */
#include "tablecheck/FactCheck.h"

#include <cmath>
#include <map>
#include <sstream>

#include "chem/ElementData.h"
#include "chem/IonData.h"
#include "chem/MixingData.h"
#include "chem/TableReader.h"
#include "chem/Thermo.h"
#include "tablecheck/Formula.h"

namespace mixora::tablecheck {

namespace {

// The words accepted in the Estimated column. A column added to the thermo table needs its name
// here too, or rows that mark it as estimated are reported.
const char* const kThermoColumns[] = {"CName", "Hf", "HfAq", "CpSolid", "CpLiquid", "Hfus", "Hvap",
                                      "VantHoff", "Henry", "Cation", "Cations", "Sol0", "Sol20",
                                      "Sol40", "Sol60", "Sol80", "Sol100", "Estimated"};

// Holds references to the caller's options and problem list, so both must outlive it.
class FactChecker {
 public:
  FactChecker(const Options& o, std::vector<Problem>& out) : opt_(o), out_(out) {}

  // Rows of one table with the right length and a key seen once; `row` gets the rest.
  template <class Each>
  void rows(const std::string& text, const std::string& file, int columns, Each row) {
    // Maps each accepted key to its line, so a repeat can name the row it clashes with. Rows
    // turned down earlier are not entered and cannot cause a repeat.
    std::map<std::string, int> seen;
    for (const TableRow& r : TableReader::readRows(text)) {
      const int n = static_cast<int>(r.fields.size());
      if (n != columns) {
        // Points at the first missing or first surplus column: with 5 expected, 3 fields report
        // column 4 and 7 fields report column 6.
        out_.push_back({file, r.line, n < columns ? n + 1 : columns + 1,
                        "has " + std::to_string(n) + " fields, expected " + std::to_string(columns)});
        // The callbacks index fields without checking the length, so a row of the wrong length
        // must never reach them.
        continue;
      }
      const std::string& key = r.fields[0];
      if (key.empty()) {
        out_.push_back({file, r.line, 1, "empty key: the row is not installed"});
        continue;
      }
      if (seen.count(key)) {
        out_.push_back({file, r.line, 1, "key \"" + key + "\" repeats row " + std::to_string(seen[key])});
        // Only the first row with a key has its cells checked; mistakes inside the repeat show up
        // once the key is changed.
        continue;
      }
      seen[key] = r.line;
      row(r);
    }
  }

  // A number or empty (unknown); `min` bounds it from below.
  void number(const std::string& file, const TableRow& r, int col, bool required = false,
              double min = -1e300) {
    const std::string& v = r.fields[static_cast<size_t>(col - 1)];
    if (v.empty()) {
      if (required) out_.push_back({file, r.line, col, "empty: a value is needed"});
      return;
    }
    double x = TableReader::number(v);
    // Colours are tested for separately, so one placed in a numeric column is reported even if it
    // can be read as a number. The bound below is inclusive: with min 0, a value of 0 passes.
    if (std::isnan(x) || TableReader::isColour(v))
      out_.push_back({file, r.line, col, "not a number: \"" + v + "\""});
    else if (x < min)
      out_.push_back({file, r.line, col, "value " + v + " is below " + std::to_string(static_cast<int>(min))});
  }

  void thermo(const std::set<std::string>& chemicals, const std::set<std::string>& ions) {
    const std::string& file = opt_.thermoName;
    rows(opt_.thermoText, file, Thermo::kColumns, [&](const TableRow& r) {
      if (!chemicals.count(r.fields[0]))
        out_.push_back({file, r.line, Thermo::kCName, "names no chemical \"" + r.fields[0] + "\""});
      // These two may be negative, so they get no lower bound; the other numeric columns must be
      // at least 0. Blanks are accepted in all of them.
      for (int col : {Thermo::kHf, Thermo::kHfAq}) number(file, r, col);
      for (int col : {Thermo::kCpSolid, Thermo::kCpLiquid, Thermo::kHfus, Thermo::kHvap, Thermo::kVantHoff,
                      Thermo::kHenry, Thermo::kCations})
        number(file, r, col, false, 0);
      // Relies on the solubility columns being numbered without a gap from kSol0 to kSol100.
      for (int col = Thermo::kSol0; col <= Thermo::kSol100; ++col) number(file, r, col, false, 0);
      const std::string& cation = r.fields[Thermo::kCation - 1];
      const std::string& count = r.fields[Thermo::kCations - 1];
      // Without an ion table the set is empty and every cation would look unknown, so the test is
      // skipped.
      if (!cation.empty() && !opt_.ionText.empty() && !ions.count(cation))
        out_.push_back({file, r.line, Thermo::kCation, "names no ion \"" + cation + "\" of the ion table"});
      // Reported at the count column whichever of the two cells is blank.
      if (cation.empty() != count.empty())
        out_.push_back({file, r.line, Thermo::kCations, "a cation and its count go together"});
      // The cell is a list separated by white space, and each word must match a column name
      // exactly: "Hf CpSolid" passes, while "hf" is reported. A blank cell yields no words and
      // passes.
      std::istringstream words(r.fields[Thermo::kEstimated - 1]);
      std::string w;
      while (words >> w) {
        bool column = false;
        for (const char* c : kThermoColumns) column = column || w == c;
        if (!column) out_.push_back({file, r.line, Thermo::kEstimated, "\"" + w + "\" is no column"});
      }
    });
  }

  void elements() {
    const std::string& file = opt_.elementName;
    rows(opt_.elementText, file, ElementData::kColumns, [&](const TableRow& r) {
      // A weight of zero or less is taken to mean that the symbol is unknown.
      if (atomicWeight(r.fields[0]) <= 0)
        out_.push_back({file, r.line, ElementData::kSymbol, "\"" + r.fields[0] + "\" is no element"});
      const std::string& colour = r.fields[ElementData::kFlameColor - 1];
      if (colour != "none" && !TableReader::isColour(colour))
        out_.push_back({file, r.line, ElementData::kFlameColor,
                        "colour \"" + colour + "\" is neither 0x and six hex digits nor none"});
      number(file, r, ElementData::kFlameLine, false, 0);
    });
  }

  std::set<std::string> ions() {
    std::set<std::string> keys;
    const std::string& file = opt_.ionName;
    rows(opt_.ionText, file, IonData::kColumns, [&](const TableRow& r) {
      // Added before its numbers are checked, so an ion with a bad charge still counts as known
      // and causes no second report in the thermo table. A row that rows() rejects is not added.
      keys.insert(r.fields[0]);
      number(file, r, IonData::kCharge, true);
      number(file, r, IonData::kPKa, true);
    });
    return keys;
  }

  void mixing(const std::set<std::string>& chemicals) {
    const std::string& file = opt_.mixingName;
    rows(opt_.mixingText, file, MixingData::kColumns, [&](const TableRow& r) {
      if (!chemicals.count(r.fields[0]))
        out_.push_back({file, r.line, MixingData::kCName, "names no chemical \"" + r.fields[0] + "\""});
      // The two loops meet at kHeat10 and cover each column from kRho0 to the last once. Those
      // before it must be at least 0, those from it on may be negative, and none may be blank.
      // kColumns is both the count and the last column's number, hence the <=.
      for (int col = MixingData::kRho0; col < MixingData::kHeat10; ++col) number(file, r, col, true, 0);
      for (int col = MixingData::kHeat10; col <= MixingData::kColumns; ++col) number(file, r, col, true);
    });
  }

 private:
  const Options& opt_;
  std::vector<Problem>& out_;
};

}  // namespace

// An empty text means the table was not given, and its checks are skipped. Problems are added to
// whatever out already holds.
void checkFacts(const Options& options, const std::set<std::string>& chemicals,
                std::vector<Problem>& out) {
  FactChecker c(options, out);
  std::set<std::string> ions;
  // Must come before thermo(), which is handed this set.
  if (!options.ionText.empty()) ions = c.ions();
  if (!options.thermoText.empty()) c.thermo(chemicals, ions);
  if (!options.elementText.empty()) c.elements();
  if (!options.mixingText.empty()) c.mixing(chemicals);
}

}  // namespace mixora::tablecheck
