// Checks the chemical and reaction tables for the faults that would make the lab
// misbehave silently: short rows, unknown keys, unbalanced reactions, wrong molar
// masses, keys the engine never builds, forms a reactant cannot take, bad colours,
// and rows out of library order.
//
// Row order of the chemical table (the library lists each type in file order and puts a
// letter heading wherever the first letter of a solid's CName changes):
//   - data row 1 is water "H2O", data row 2 is "Litmus";
//   - after them, the rows of each Type ("Liquid", "Solid", "Gas") follow one another in
//     ascending CName order, ignoring letter case (ASCII). Rows of different types may be
//     interleaved or grouped; only the order within a type counts. Rows with Avaliable 0
//     are sorted too.
#pragma once
#include <string>
#include <vector>

namespace mixora::tablecheck {

struct Problem {
  std::string file;
  int row = 0;    // line of the file where the row starts; 0 for the file as a whole
  int field = 0;  // 1-based column; 0 for the whole row
  std::string message;
};

// "file:row:field: message"
std::string format(const Problem& p);

struct Options {
  std::string chemicalName = "cdb.csv";
  std::string reactionName = "rdb.csv";
  // Formula keys the lab refers to by name; each must be in the chemical table.
  std::vector<std::string> required;
  // Also report reactions that can never happen and products that never show.
  bool reachability = false;

  // The fact tables, each checked when its text is given. With the thermal table, every
  // reaction's heat is also held against its formation enthalpies (HeatCheck.h).
  std::string thermoText, elementText, ionText, mixingText;
  std::string thermoName = "thermo.csv", elementName = "elements.csv", ionName = "ions.csv",
              mixingName = "mixing.csv";
  double heatShare = 0.25;  // a heat this far off the computed one, and
  double heatFloor = 3;     // this many kJ, is reported
};

// The formula keys the app itself looks up (water, air, litmus, dyes, aqua regia, the
// element classes...).
std::vector<std::string> shippedRequirements();

// Rows without a formula: indicators, mixtures and dyes. Their display formula is not
// parsed, their molar mass not recomputed, and reactions naming them are not balanced.
bool isFormulaException(const std::string& cname);

std::vector<Problem> check(const std::string& chemicalText, const std::string& reactionText,
                           const Options& options);

}  // namespace mixora::tablecheck
