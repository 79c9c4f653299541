/*
 * Computes each reaction's heat as the coefficient-weighted formation enthalpies of its reactants
 * minus those of its products. The chemical and thermal texts are indexed by formula key first,
 * then the reaction rows are walked in file order. A row whose shape or names do not fit yields no
 * entry, while a substance without an enthalpy still yields one, with its name in `missing` and a
 * NaN result.
 */
#include "tablecheck/HeatCheck.h"

#include <limits>
#include <map>
#include <memory>

#include "chem/Chem.h"
#include "chem/Reaction.h"
#include "chem/TableReader.h"
#include "chem/Thermo.h"

namespace mixora::tablecheck {

namespace {

struct Known {
  std::map<std::string, std::unique_ptr<Chem>> chems;
  std::map<std::string, Thermo> thermo;
};

// Formation enthalpy of one substance in the phase the rules above give it, or NaN.
double enthalpy(const Known& k, const Chem& c, bool dissolved, std::string& missing) {
  auto it = k.thermo.find(c.CName);
  double value = std::numeric_limits<double>::quiet_NaN();
  if (it != k.thermo.end()) {
    value = dissolved && !std::isnan(it->second.HfAq) ? it->second.HfAq : it->second.Hf;
  }
  // A substance with no thermal row and one whose value is NaN both end here. `missing` is shared
  // by all the calls for one reaction, so it gathers the names into one list.
  if (std::isnan(value)) {
    if (!missing.empty()) missing += ", ";
    missing += c.CName + (dissolved ? " (dissolved)" : "");
  }
  return value;
}

bool staysDissolved(const Chem& c) {
  if (c.Solubility <= 0) return false;
  // State 3 is held to the gas threshold: a solubility of 3 keeps a solid in the water but lets a
  // gas leave.
  return c.getState(25) == 3 ? c.Solubility >= kWetGas : c.Solubility >= kWetSolid;
}

}  // namespace

std::vector<HeatOfReaction> heatsOfReaction(const std::string& chemicalText,
                                            const std::string& reactionText,
                                            const std::string& thermoText) {
  Known k;
  for (const std::vector<std::string>& f : TableReader::read(chemicalText)) {
    if (f.size() < 2) continue;
    auto c = std::make_unique<Chem>(std::vector<std::string>(f.begin() + 1, f.end()), "en");
    // A later row with the same CName replaces the earlier one. std::move is only a cast here, so
    // the key is read before the pointer is taken.
    if (!c->CName.empty()) k.chems[c->CName] = std::move(c);
  }
  for (const std::vector<std::string>& f : TableReader::read(thermoText))
    if (!f.empty() && !f[0].empty()) k.thermo.insert_or_assign(f[0], Thermo::fromRow(f));

  std::vector<HeatOfReaction> out;
  for (const TableRow& row : TableReader::readRows(reactionText)) {
    const std::vector<std::string>& f = row.fields;
    // `text` indexes without a bounds check and relies on this exact width.
    if (static_cast<int>(f.size()) != Reaction::kColumns) continue;
    auto text = [&](int col) { return f[static_cast<size_t>(col - 1)]; };
    std::vector<std::string> rs = TableReader::splitList(text(Reaction::kReactants));
    std::vector<std::string> ps = TableReader::splitList(text(Reaction::kProducts));
    std::vector<double> mod = TableReader::numbers(text(Reaction::kModulus));
    std::vector<double> forms = TableReader::numbers(text(Reaction::kForms));
    // `mod` holds the reactants' coefficients first, then the products', hence the offset
    // rc.size() below.
    if (mod.size() != rs.size() + ps.size() || forms.size() != rs.size()) continue;
    std::vector<const Chem*> rc, pc;
    bool known = true;
    for (const std::string& n : rs) rc.push_back(k.chems.count(n) ? k.chems[n].get() : nullptr);
    for (const std::string& n : ps) pc.push_back(k.chems.count(n) ? k.chems[n].get() : nullptr);
    for (const Chem* c : rc) known = known && c;
    for (const Chem* c : pc) known = known && c;
    if (!known) continue;  // the row check reports unknown names

    bool wet = false;
    for (size_t i = 0; i < rc.size(); ++i)
      wet = wet || static_cast<int>(forms[i]) == kFormDissolved || (static_cast<int>(forms[i]) == kFormLiquid && rc[i]->CName == "H2O");

    HeatOfReaction h;
    h.line = row.line;
    h.key = text(Reaction::kKey);
    h.table = TableReader::number(text(Reaction::kHeat));
    // Positive means heat released: 2 H2 + O2 = 2 H2O with 0, 0 and -285.8 gives 0 - 2 * -285.8 =
    // 571.6 kJ.
    double sum = 0;
    for (size_t i = 0; i < rc.size(); ++i)
      sum += mod[i] * enthalpy(k, *rc[i], static_cast<int>(forms[i]) == kFormDissolved, h.missing);
    for (size_t i = 0; i < pc.size(); ++i)
      sum -= mod[rc.size() + i] * enthalpy(k, *pc[i], wet && staysDissolved(*pc[i]), h.missing);
    h.computed = h.missing.empty() ? sum : std::numeric_limits<double>::quiet_NaN();
    out.push_back(h);
  }
  return out;
}

}  // namespace mixora::tablecheck
