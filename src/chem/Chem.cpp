/*
 * Turns one row of the chemical table into a typed record and reports its properties at a given
 * temperature. The constructor reads columns through two small lookups, one for text and one for
 * numbers, so a short row gives empty text and zeros instead of an error. The density, colour and
 * alpha getters all choose their value through getState, so they agree on the phase for the same
 * temperature.
 */
#include "chem/Chem.h"

#include <cmath>

#include "app/Loc.h"
#include "chem/TableReader.h"

namespace mixora {

namespace {

// Casting a negative, NaN or too large double to an unsigned integer is undefined, so these cases
// are settled before the cast.
uint32_t colour(double v) {
  if (!(v >= 0)) return 0;  // NaN too
  if (v > 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

}  // namespace

int Chem::nameColumn(const std::string& language) {
  if (language == "zh") return kCHN;
  if (language == "tw") return kTW;
  if (language == "jp") return kJPN;
  if (language == "ko") return kKR;
  return kRName;
}

Chem::Chem(const std::vector<std::string>& fields) : Chem(fields, Loc::LG) {}

Chem::Chem(const std::vector<std::string>& fields, const std::string& language) {
  // fields[0] is column 2.
  auto text = [&](int column) -> std::string {
    // Column 2 maps to index 0, because the key has been taken off the row already.
    size_t i = static_cast<size_t>(column - 2);
    return i < fields.size() ? fields[i] : std::string();
  };
  auto num = [&](int column) { return TableReader::number(text(column)); };

  Type = text(kType);
  CName = text(kCName);
  DName = text(kDName);
  RName = text(nameColumn(language));
  State = num(kState);
  Avaliable = num(kAvailable);
  Density1 = num(kDensity1);
  Density2 = num(kDensity2);
  Density3 = num(kDensity3);
  Mm = num(kMm);
  Solubility = num(kSol);
  MP = num(kMp);
  BP = num(kBp);
  KH = num(kKH);
  Color1 = colour(num(kColor1));
  Alpha1 = num(kAlpha1);
  Color2 = colour(num(kColor2));
  Alpha2 = num(kAlpha2);
  Color3 = colour(num(kColor3));
  Alpha3 = num(kAlpha3);
  Color4 = colour(num(kColor4));
  Alpha4 = num(kAlpha4);
  friction = num(kFriction);
  restitution = num(kRestitution);
  Solk = num(kSolk);
  PMOH = num(kMOH);
  PKOH = num(kKOH);
  PMH = num(kMH);
  PKH = num(kPKH);
}

// With MP 0 and BP 100, -5 gives 1, both 0 and 100 give 2, and 101 gives 3. A NaN MP fails both
// tests and gives 3.
int Chem::getState(double t) const {
  if (t < MP) return 1;
  if (MP <= t && t <= BP) return 2;
  return 3;
}

double Chem::getDensity(double t) const {
  switch (getState(t)) {
    case 1: return Density1;
    case 2: return Density2;
    default: return Density3;
  }
}

uint32_t Chem::getColor(double t) const {
  switch (getState(t)) {
    case 1: return Color1;
    case 2: return Color2;
    default: return Color3;
  }
}

double Chem::getAlpha(double t) const {
  switch (getState(t)) {
    case 1: return Alpha1;
    case 2: return Alpha2;
    default: return Alpha3;
  }
}

}  // namespace mixora
