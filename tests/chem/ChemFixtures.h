// Small tables for the chemical data tests, and a fixture that leaves no state behind.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/Loc.h"
#include "chem/Database.h"
#include "platform/Platform.h"

namespace mixora::testing {

// One chemical row; unset columns take plausible defaults.
struct ChemRow {
  // Keyed by column number counted from 1. A column that was never set has no entry here and comes
  // out as an empty field.
  std::map<int, std::string> cols;

  // The key also fills CName, so a test that needs the two to differ must call set(Chem::kCName,
  // ...) afterwards.
  ChemRow(const std::string& key, const std::string& type, const std::string& name,
          const std::string& dname, double mm, double mp, double bp) {
    set(Chem::kKey, key).set(Chem::kType, type).set(Chem::kState, "0").set(Chem::kAvailable, "1");
    set(Chem::kRName, name).set(Chem::kCName, key).set(Chem::kDName, dname);
    set(Chem::kDensity1, "1").set(Chem::kDensity2, "1").set(Chem::kDensity3, "0.001");
    set(Chem::kMm, num(mm)).set(Chem::kSol, "0").set(Chem::kMp, num(mp)).set(Chem::kBp, num(bp));
    set(Chem::kKH, "1000");
    for (int c : {Chem::kColor1, Chem::kColor2, Chem::kColor3, Chem::kColor4}) set(c, "0xFFFFFF");
    for (int c : {Chem::kAlpha1, Chem::kAlpha2, Chem::kAlpha3, Chem::kAlpha4}) set(c, "0.5");
    set(Chem::kFriction, "0.5").set(Chem::kRestitution, "0.2");
    set(Chem::kJPN, name + "-ja").set(Chem::kCHN, name + "-zh").set(Chem::kTW, name + "-tw");
    set(Chem::kKR, name + "-ko");
    for (int c : {Chem::kSolk, Chem::kMOH, Chem::kKOH, Chem::kMH, Chem::kPKH}) set(c, "0");
  }
  // Replaces an earlier value, so a test can override any default. Returning the row itself lets
  // calls be chained.
  ChemRow& set(int column, const std::string& v) {
    cols[column] = v;
    return *this;
  }
  // Up to ten significant digits without trailing zeros: 18.015 gives "18.015" and 99999 gives
  // "99999", with no exponent.
  static std::string num(double v) {
    char buf[40];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
  }
  // Walks the column numbers rather than the map, so unset columns still hold their place. Values
  // go out unquoted: one containing a comma must bring its own quotes, or it shifts every later
  // column.
  std::string line() const {
    std::string s;
    for (int c = 1; c <= Chem::kColumns; ++c) {
      if (c > 1) s += ",";
      auto it = cols.find(c);
      if (it != cols.end()) s += it->second;
    }
    return s;
  }
};

// KH is both the fifteenth and the last name, so a column can be told only by its position.
inline std::string chemHeader() {
  return "Chemical,Type,State,Available,RName,CName,DName,Density1,Density2,Density3,Mm,Sol,"
         "Mp,Bp,KH,color1,alpha1,color2,alpha2,color3,alpha3,color4,alpha4,friction,"
         "restitution,JPN,CHN,TW,KR,Solk,MOH,KOH,MH,KH";
}
inline std::string reactionHeader() {
  return "Key,Speed,Reactants,Products,Modulus,Temp,State,Effect,Rek,EffectColor";
}

// Joins header and rows with the given line end.
inline std::string table(const std::string& header, const std::vector<std::string>& rows,
                         const std::string& eol = "\r\n") {
  std::string s = header + eol;
  for (const std::string& r : rows) s += r + eol;
  return s;
}

// Every chemical data test starts and ends with an empty registry and English.
class ChemTest : public ::testing::Test {
 protected:
  // Cleans before the test too, because tests outside this fixture share the same static state.
  void SetUp() override { clean(); }
  void TearDown() override { clean(); }
  static void clean() {
    Database::reset();
    Loc::LG = "en";
    platform::reset();
  }
};

}  // namespace mixora::testing
