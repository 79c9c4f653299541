// One chemical of the chemical table. Made once at installation, then shared by pointer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mixora {

class Chem {
 public:
  // Columns of the chemical table (1-based, as in the file).
  enum Column {
    kKey = 1, kType, kState, kAvailable, kRName, kCName, kDName, kDensity1, kDensity2,
    kDensity3, kMm, kSol, kMp, kBp, kKH, kColor1, kAlpha1, kColor2, kAlpha2, kColor3,
    kAlpha3, kColor4, kAlpha4, kFriction, kRestitution, kJPN, kCHN, kTW, kKR, kSolk,
    kMOH, kKOH, kMH, kPKH,
    kColumns = kPKH
  };

  // `fields` are the row's columns 2 to 34 in order (the key stays with the registry);
  // missing trailing fields read as empty. The name column follows `language`.
  Chem(const std::vector<std::string>& fields, const std::string& language);
  // Same, with the app's language (Loc::LG).
  explicit Chem(const std::vector<std::string>& fields);

  std::string Type, CName, DName, RName;
  double State = 0, Avaliable = 0;
  double Density1 = 0, Density2 = 0, Density3 = 0;
  double Mm = 0, Solubility = 0, MP = 0, BP = 0, KH = 0;
  uint32_t Color1 = 0, Color2 = 0, Color3 = 0, Color4 = 0;
  double Alpha1 = 0, Alpha2 = 0, Alpha3 = 0, Alpha4 = 0;
  double friction = 0, restitution = 0;
  double Solk = 0, PMOH = 0, PKOH = 0, PMH = 0, PKH = 0;

  // 1 solid below MP, 2 liquid from MP to BP inclusive, 3 gas otherwise.
  int getState(double t) const;
  double getDensity(double t) const;
  uint32_t getColor(double t) const;
  double getAlpha(double t) const;
  uint32_t getSolColor() const { return Color4; }
  double getSolAlpha() const { return Alpha4; }

  // The name column (1-based) that a language code reads.
  static int nameColumn(const std::string& language);
};

}  // namespace mixora
