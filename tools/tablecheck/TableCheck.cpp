/*
 * Reads the chemical table into an index by CName, then holds each reaction row against that
 * index, adding a Problem for what does not fit. A Checker carries the state between the passes:
 * the parsed chemicals, the index, and the facts of those reactions sound enough for the
 * reachability pass. The chemical pass must therefore run first and the reachability pass after
 * the reactions. check() drives this order, then adds the fact table checks and the comparison of
 * heats, all into one list of problems.
 */
#include "tablecheck/TableCheck.h"
#include "tablecheck/Reachability.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "chem/Chem.h"
#include "chem/Reaction.h"
#include "chem/TableReader.h"
#include "tablecheck/FactCheck.h"
#include "tablecheck/Formula.h"
#include "tablecheck/HeatCheck.h"

namespace mixora::tablecheck {

namespace {

// The one list of rows that have no chemical formula. Add indicator, mixture and dye
// rows here by their formula key.
const char* const kFormulaExceptions[] = {"Litmus", "Blue", "Mint", "Yellow", "Purple", "Green", "StarchI2"};

// The chemical table opens with these two rows (water, then litmus).
const char* const kLeadingRows[] = {"H2O", "Litmus"};

// Six significant digits without trailing zeros: 100.0 prints as "100" and 18.01528 as "18.0153".
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string kj(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Changes only the ASCII letters A to Z, so the sort order does not depend on the locale.
std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

const char* formName(int form) {
  switch (form) {
    case kFormLump: return "a lump";
    case kFormLiquid: return "a liquid entry";
    case kFormGas: return "a gas";
    case kFormDissolved: return "dissolved";
    default: return "?";
  }
}

// One entry per chemical row, kept even when the row is faulty, so that reactions naming it can
// still be resolved. Check `sound` before relying on the values in `chem`.
struct ChemRowInfo {
  int line = 0;
  std::vector<std::string> fields;
  bool sound = false;  // right number of fields
  std::unique_ptr<Chem> chem;
  // Set only once DName has been parsed; it stays false for formula exceptions and rows of the
  // wrong width, and balance() then passes over the reactions that name them.
  bool formulaOk = false;
  Formula formula;
};

// Call chemicals() first, then reactions(), then reachable(), as each uses what the one before it
// stored. The options and the output list are held by reference and must outlive the checker.
class Checker {
 public:
  Checker(const Options& o, std::vector<Problem>& out) : opt_(o), out_(out) {}

  void chemicals(const std::string& text) {
    std::vector<TableRow> rows = TableReader::readRows(text);
    std::map<std::string, int> keyLine;
    std::map<std::string, std::string> maxByType;  // running maximum of lowered CName
    std::map<std::string, std::string> maxShown;
    for (size_t i = 0; i < rows.size(); ++i) {
      ChemRowInfo info;
      info.line = rows[i].line;
      info.fields = rows[i].fields;
      const int line = info.line;
      const std::vector<std::string>& f = info.fields;
      const int n = static_cast<int>(f.size());
      info.sound = n == Chem::kColumns;
      if (!info.sound) {
        // Points at the first missing column or the first surplus one: a row with 5 fields is
        // reported at field 6.
        chem(line, n < Chem::kColumns ? n + 1 : Chem::kColumns + 1,
             "has " + std::to_string(n) + " fields, expected " + std::to_string(Chem::kColumns));
      }
      // Columns past the end of a short row read as empty, so the key can be looked at whatever
      // the row's width.
      auto text = [&](int col) { return col <= n ? f[static_cast<size_t>(col - 1)] : std::string(); };
      // Chem takes the fields after the key column. The test on n keeps begin() + 1 from running
      // past the end of an empty row.
      info.chem = std::make_unique<Chem>(
          n > 1 ? std::vector<std::string>(f.begin() + 1, f.end()) : std::vector<std::string>(),
          "en");
      const Chem& c = *info.chem;

      const std::string key = text(Chem::kKey);
      if (key.empty()) {
        chem(line, Chem::kKey, "empty key: the row is not installed");
      } else if (keyLine.count(key)) {
        // The first row keeps its place in the map, so a third copy is also reported against the
        // first.
        chem(line, Chem::kKey, "key \"" + key + "\" repeats row " + std::to_string(keyLine[key]));
      } else {
        keyLine[key] = line;
      }

      // numbers() and colours() index the fields directly and so need a row of full width.
      if (info.sound) {
        if (c.Type != "Liquid" && c.Type != "Solid" && c.Type != "Gas")
          chem(line, Chem::kType, "type \"" + c.Type + "\" is not Liquid, Solid or Gas");
        numbers(info);
        colours(info);
      }

      if (n < Chem::kCName) {
        // Too short to hold a formula key: the field count says it all.
      } else if (c.CName.empty()) {
        chem(line, Chem::kCName, "empty CName");
      } else {
        if (c.CName.find_first_of("-_") != std::string::npos)
          chem(line, Chem::kCName, "CName \"" + c.CName + "\" holds '-' or '_', which split reaction keys");
        auto seen = cnameIndex_.find(c.CName);
        if (seen != cnameIndex_.end()) {
          chem(line, Chem::kCName,
               "CName \"" + c.CName + "\" repeats row " + std::to_string(chems_[seen->second].line));
        } else {
          // The row is appended at the end of this pass, so the present size is the index it will
          // get. Leaving the loop body early, before that push_back, would make the index point at
          // the wrong row.
          cnameIndex_[c.CName] = chems_.size();
        }
      }

      // Library order: water and litmus first, then each section sorted by CName
      // ignoring case, so every letter heading appears once.
      if (n < Chem::kCName) {
      } else if (i < 2) {
        if (c.CName != kLeadingRows[i])
          chem(line, Chem::kCName,
               std::string("row ") + std::to_string(i + 1) + " of the table must be " +
                   kLeadingRows[i] + ", not \"" + c.CName + "\"");
      } else if (info.sound) {
        std::string lowered = lower(c.CName);
        auto it = maxByType.find(c.Type);
        // An out-of-order row does not lower the running maximum, so the rows after it are still
        // held against the highest name so far: with Cu, Ag, Ba both Ag and Ba are reported. Equal
        // names pass here, as repeats are reported above.
        if (it != maxByType.end() && lowered < it->second) {
          chem(line, Chem::kCName,
               "out of order: \"" + c.CName + "\" comes after \"" + maxShown[c.Type] +
                   "\" among the " + c.Type + " rows (sort each type by CName, ignoring case)");
        } else {
          maxByType[c.Type] = lowered;
          maxShown[c.Type] = c.CName;
        }
      }

      // The exception is decided by CName, but the formula that gets parsed is DName.
      if (info.sound && !c.CName.empty() && !isFormulaException(c.CName)) {
        std::string error;
        if (!parseFormula(c.DName, info.formula, error)) {
          chem(line, Chem::kDName, "cannot read the formula: " + error);
        } else {
          info.formulaOk = true;
          double computed = molarMass(info.formula);
          // Written as a negated <= so that a NaN molar mass is reported too. For a computed
          // 18.015 the tolerance is about 0.09, so 18 passes and 17.9 does not.
          if (!(std::fabs(c.Mm - computed) <= 0.005 * computed))
            chem(line, Chem::kMm,
                 "molar mass " + text(Chem::kMm) + " differs from " + num(computed) +
                     " computed from " + c.DName + " by more than 0.5 %");
        }
      }
      // Moving the entry moves only the pointer to its Chem, so the Chem's address stays the same
      // when the vector grows. The facts stored for reachable() rely on that.
      chems_.push_back(std::move(info));
    }

    // This has to wait until all rows are indexed; row 0 marks a problem of the whole table.
    for (const std::string& req : opt_.required)
      if (!cnameIndex_.count(req)) chem(0, Chem::kCName, "no chemical \"" + req + "\", which the lab needs");
  }

  std::set<std::string> cnames() const {
    std::set<std::string> out;
    for (const auto& kv : cnameIndex_) out.insert(kv.first);
    return out;
  }

  // The key map lives for the whole pass, so repeats are found across rows.
  void reactions(const std::string& text) {
    std::map<std::string, int> keyLine;
    for (const TableRow& row : TableReader::readRows(text)) reaction(row, keyLine);
  }

 public:
  // Rows of the wrong width are left out of the supply. Water, oxygen and nitrogen are passed as
  // present whatever the table offers. Findings concern a whole row, hence field 0.
  void reachable() {
    std::vector<const Chem*> all;
    for (const auto& c : chems_)
      if (c.sound && c.chem) all.push_back(c.chem.get());
    for (const Finding& f : reachability(all, facts_, {"H2O", "O2", "N2"}))
      react(f.line, 0, f.message);
  }

 private:
  // Filled by reaction() with raw pointers to the Chem objects that chems_ owns, so chems_ must
  // not be cleared while these are in use.
  std::vector<ReactionFacts> facts_;
  const Options& opt_;
  std::vector<Problem>& out_;
  std::vector<ChemRowInfo> chems_;
  // CName to position in chems_. Where a name repeats, the first row is the one reactions resolve
  // to.
  std::map<std::string, size_t> cnameIndex_;

  void chem(int line, int field, const std::string& msg) {
    out_.push_back({opt_.chemicalName, line, field, msg});
  }
  void react(int line, int field, const std::string& msg) {
    out_.push_back({opt_.reactionName, line, field, msg});
  }

  void numbers(const ChemRowInfo& info) {
    static const int kNumeric[] = {Chem::kState, Chem::kAvailable, Chem::kDensity1, Chem::kDensity2,
                                   Chem::kDensity3, Chem::kMm, Chem::kSol, Chem::kMp, Chem::kBp,
                                   Chem::kKH, Chem::kAlpha1, Chem::kAlpha2, Chem::kAlpha3,
                                   Chem::kAlpha4, Chem::kFriction, Chem::kRestitution,
                                   Chem::kSolk, Chem::kMOH, Chem::kKOH, Chem::kMH, Chem::kPKH};
    for (int col : kNumeric) {
      const std::string& v = info.fields[static_cast<size_t>(col - 1)];
      double x = TableReader::number(v);
      // NaN is tested first because the range comparisons below are false for it. Opacities of
      // exactly 0 and 1 are allowed.
      if (std::isnan(x)) {
        chem(info.line, col, "not a number: \"" + v + "\"");
      } else if ((col == Chem::kAlpha1 || col == Chem::kAlpha2 || col == Chem::kAlpha3 ||
                  col == Chem::kAlpha4) && (x < 0 || x > 1)) {
        chem(info.line, col, "opacity " + v + " is outside 0 to 1");
      }
    }
  }

  void colours(const ChemRowInfo& info) {
    for (int col : {Chem::kColor1, Chem::kColor2, Chem::kColor3, Chem::kColor4}) {
      const std::string& v = info.fields[static_cast<size_t>(col - 1)];
      if (!TableReader::isColour(v)) chem(info.line, col, "colour \"" + v + "\" is not 0x and six hex digits");
    }
  }

  // Gives nullptr for an unknown name. The pointer goes into chems_ itself and holds only while no
  // more rows are added, which is why reactions are read after the chemicals.
  const ChemRowInfo* find(const std::string& cname) const {
    auto it = cnameIndex_.find(cname);
    return it == cnameIndex_.end() ? nullptr : &chems_[it->second];
  }

  // Only a wrong field count ends the row at once. Other faults clear a flag (`known`, `modOk`,
  // `windowOk`, `formsOk`), and each later step runs only if the flags it depends on still hold,
  // so one run can report several independent faults in a row.
  void reaction(const TableRow& row, std::map<std::string, int>& keyLine) {
    const int line = row.line;
    const std::vector<std::string>& f = row.fields;
    const int n = static_cast<int>(f.size());
    if (n != Reaction::kColumns) {
      react(line, n < Reaction::kColumns ? n + 1 : Reaction::kColumns + 1,
            "has " + std::to_string(n) + " fields, expected " + std::to_string(Reaction::kColumns));
      return;
    }
    auto text = [&](int col) { return f[static_cast<size_t>(col - 1)]; };

    const std::string key = text(Reaction::kKey);
    if (key.empty()) {
      react(line, Reaction::kKey, "empty key: the row is not installed");
    } else if (keyLine.count(key)) {
      react(line, Reaction::kKey, "key \"" + key + "\" repeats row " + std::to_string(keyLine[key]));
    } else {
      keyLine[key] = line;
    }

    double speed = TableReader::number(text(Reaction::kSpeed));
    // The negated comparison also catches NaN, the reading of text that is not a number.
    if (!(speed > 0)) react(line, Reaction::kSpeed, "speed \"" + text(Reaction::kSpeed) + "\" is not a positive number");
    if (std::isnan(TableReader::number(text(Reaction::kHeat))))
      react(line, Reaction::kHeat, "not a number: \"" + text(Reaction::kHeat) + "\"");
    if (!TableReader::isColour(text(Reaction::kEffectColor)))
      react(line, Reaction::kEffectColor,
            "colour \"" + text(Reaction::kEffectColor) + "\" is not 0x and six hex digits");

    // Reactants and products must be chemicals of the table, named by CName.
    std::vector<std::string> rs = TableReader::splitList(text(Reaction::kReactants));
    std::vector<std::string> ps = TableReader::splitList(text(Reaction::kProducts));
    bool known = true;
    if (rs.size() > 2) {
      react(line, Reaction::kReactants, "has " + std::to_string(rs.size()) + " reactants, at most 2");
      // Clearing `known` keeps the fit, reachability and balance steps from running on a row with
      // too many reactants.
      known = false;
    }
    auto lookup = [&](const std::vector<std::string>& keys, int col, std::vector<const ChemRowInfo*>& into) {
      for (const std::string& k : keys) {
        const ChemRowInfo* c = k.empty() ? nullptr : find(k);
        if (!c) {
          react(line, col, k.empty() ? std::string("empty item") : "names no chemical \"" + k + "\"");
          known = false;
        }
        // Unknown names are stored as null so that positions still match the coefficients and
        // forms. The entries may be dereferenced only when `known` is true.
        into.push_back(c);
      }
    };
    std::vector<const ChemRowInfo*> rc, pc;
    lookup(rs, Reaction::kReactants, rc);
    lookup(ps, Reaction::kProducts, pc);

    // Coefficients: one per reactant, then one per product, all positive.
    std::vector<double> mod = TableReader::numbers(text(Reaction::kModulus));
    bool modOk = mod.size() == rs.size() + ps.size();
    if (!modOk) {
      react(line, Reaction::kModulus,
            "has " + std::to_string(mod.size()) + " coefficients for " + std::to_string(rs.size()) +
                " reactants and " + std::to_string(ps.size()) + " products");
    }
    for (double m : mod) {
      // NaN fails this test as well. The loop stops at the first bad coefficient because the
      // message already quotes the whole list.
      if (!(m > 0)) {
        react(line, Reaction::kModulus, "coefficients must be positive numbers: \"" + text(Reaction::kModulus) + "\"");
        modOk = false;
        break;
      }
    }

    // Window: two numbers, lower first. A minus sign cannot be written.
    std::string windowText = text(Reaction::kWindow);
    std::vector<double> window = TableReader::numbers(windowText);
    bool windowOk = false;
    // Tested before the count because the dash is also the separator between the limits. The
    // message shows what was actually read, with 0 for a limit that is absent.
    if (!windowText.empty() && windowText[0] == '-') {
      react(line, Reaction::kWindow,
            "a negative lower limit cannot be written: \"" + windowText + "\" reads as " +
                num(window.size() > 0 ? window[0] : 0) + " to " + num(window.size() > 1 ? window[1] : 0));
    } else if (window.size() != 2 || std::isnan(window[0]) || std::isnan(window[1])) {
      react(line, Reaction::kWindow, "window \"" + windowText + "\" is not two numbers lower-upper");
    } else if (window[0] > window[1]) {
      react(line, Reaction::kWindow, "window \"" + windowText + "\" has its lower limit above the upper");
    } else {
      windowOk = true;
    }

    // Forms: one code 1 to 4 per reactant.
    std::vector<double> formValues = TableReader::numbers(text(Reaction::kForms));
    std::vector<int> forms;
    bool formsOk = formValues.size() == rs.size();
    if (!formsOk)
      react(line, Reaction::kForms,
            "has " + std::to_string(formValues.size()) + " forms for " + std::to_string(rs.size()) + " reactants");
    for (double v : formValues) {
      // Compared as a double before the cast: 1.5 is reported here instead of being cut to 1, and
      // NaN never reaches the cast. After the break `forms` is shorter than `rs`, so nothing may
      // index it unless formsOk is true.
      if (!(v == 1 || v == 2 || v == 3 || v == 4)) {
        react(line, Reaction::kForms, "form \"" + num(v) + "\" is not 1, 2, 3 or 4");
        formsOk = false;
        break;
      }
      forms.push_back(static_cast<int>(v));
    }

    if (formsOk && rs.size() <= 2) keyRules(line, key, rs, forms);

    if (formsOk && windowOk && known) {
      const bool twoLumps = forms.size() == 2 && forms[0] == kFormLump && forms[1] == kFormLump;
      if (twoLumps) {
        // Both-sided: the warmer lump must be solid at the lower limit, the other need not.
        const bool anyFits = rc[0]->sound && rc[1]->sound &&
                             (canBe(*rc[0]->chem, kFormLump, window[0], window[1]) ||
                              canBe(*rc[1]->chem, kFormLump, window[0], window[1]));
        // Only the first reactant is passed on, so a pair of lumps gives at most one message about
        // its forms.
        if (!anyFits) formFits(line, *rc[0]->chem, forms[0], window[0], window[1]);
      } else {
        for (size_t i = 0; i < rc.size(); ++i)
          if (rc[i]->sound) formFits(line, *rc[i]->chem, forms[i], window[0], window[1]);
      }
      // Coefficients matter to the reachability facts but not to the form checks above, so a bad
      // coefficient list does not hide a form that cannot occur.
      if (modOk) {
        ReactionFacts facts;
        facts.line = line;
        facts.key = key;
        for (auto* c : rc) facts.reactants.push_back(c->chem.get());
        for (auto* c : pc) facts.products.push_back(c->chem.get());
        facts.modulus = mod;
        facts.forms = forms;
        facts.t1 = window[0];
        facts.t2 = window[1];
        facts.speed = speed;
        facts_.push_back(facts);
      }
    }

    // Needs only names and coefficients, so a bad window or form does not keep an unbalanced
    // equation from being reported.
    if (known && modOk) balance(line, rc, pc, mod);
  }

  // Holds the reactant order and the key against the pairs that can meet: two of one kind in
  // ascending order, or a lump first with anything else. An order fault returns before the key is
  // compared, because the expected key is built from the order as listed. Zn-HCl with forms 1 and
  // 4 needs the key "Zn_HCl"; listed as HCl-Zn with forms 4 and 1, it is told to put the lump
  // first.
  void keyRules(int line, const std::string& key, const std::vector<std::string>& rs,
                const std::vector<int>& forms) {
    if (rs.size() == 1) {
      if (forms[0] != kFormLump)
        react(line, Reaction::kForms, "a single reactant reacts only as a lump (form 1)");
      if (key != rs[0]) react(line, Reaction::kKey, "key of a single reactant must be \"" + rs[0] + "\"");
      return;
    }
    const std::string joined = rs[0] + "_" + rs[1];
    const bool lump0 = forms[0] == kFormLump, lump1 = forms[1] == kFormLump;
    // A liquid entry and a dissolved one count as the same kind, so a pair of forms 2 and 4 must
    // be in ascending order too.
    const bool inLiquid0 = forms[0] == kFormLiquid || forms[0] == kFormDissolved;
    const bool inLiquid1 = forms[1] == kFormLiquid || forms[1] == kFormDissolved;
    const bool gas0 = forms[0] == kFormGas, gas1 = forms[1] == kFormGas;
    if ((lump0 && lump1) || (inLiquid0 && inLiquid1) || (gas0 && gas1)) {
      if (rs[0] == rs[1]) {
        react(line, Reaction::kReactants, "two equal keys never react with each other");
        return;
      }
      // This order is by character code and respects case, unlike the library order of the
      // chemical table: NH3 comes before NaOH here because 'H' sorts before 'a', while ignoring
      // case puts NaOH first.
      if (rs[0].compare(rs[1]) > 0) {
        react(line, Reaction::kReactants,
              "reactants of the same kind go in ascending character order: \"" + rs[1] + "-" + rs[0] + "\"");
        return;
      }
    } else if (lump1 && !lump0) {
      react(line, Reaction::kReactants, "the lump goes first: \"" + rs[1] + "-" + rs[0] + "\"");
      return;
    } else if (!lump0) {
      // With equal kinds and lumps dealt with, what remains is a gas with a liquid or dissolved
      // reactant.
      react(line, Reaction::kForms,
            std::string("nothing meets ") + formName(forms[0]) + " with " + formName(forms[1]));
      return;
    }
    if (key != joined) react(line, Reaction::kKey, "key must be \"" + joined + "\" for reactants " + rs[0] + "-" + rs[1]);
  }

  // Reports a reactant that cannot take its listed form anywhere in the window from t1 to t2. One
  // temperature that suits is enough; the form need not hold over the whole window.
  void formFits(int line, const Chem& c, int form, double t1, double t2) {
    bool ok = true;
    std::string why;
    switch (form) {
      case kFormLump:  // solid somewhere in [t1, t2]: below MP, or melting slowly past it
        ok = canBe(c, form, t1, t2);
        why = "melts at " + num(c.MP);
        break;
      case kFormLiquid:
        // The window and the liquid range must overlap, and touching counts: for a liquid from 0
        // to 100, a window of 80 to 150 gives 80 <= 100 and fits, while 120 to 150 gives 120 <=
        // 100 and does not.
        ok = std::max(t1, c.MP) <= std::min(t2, c.BP);
        why = "liquid from " + num(c.MP) + " to " + num(c.BP);
        break;
      case kFormGas:  // gas above BP, once it has melted
        // Reaching BP exactly is not enough. Where the table puts MP above BP, the window must
        // reach MP as well.
        ok = t2 >= c.MP && t2 > c.BP;
        why = "boils at " + num(c.BP);
        break;
      case kFormDissolved:
        // Temperature plays no part here; any positive solubility will do.
        ok = c.Solubility > 0;
        why = "solubility " + num(c.Solubility);
        break;
    }
    if (!ok)
      react(line, Reaction::kForms,
            c.CName + " cannot be " + formName(form) + " between " + num(t1) + " and " + num(t2) +
                " \xC2\xB0" "C (" + why + ")");
  }

  // Compares atoms and charge on both sides. The caller must have ruled out null entries and a
  // coefficient list of the wrong length, since neither is checked again here.
  void balance(int line, const std::vector<const ChemRowInfo*>& rc,
               const std::vector<const ChemRowInfo*>& pc, const std::vector<double>& mod) {
    std::map<std::string, double> left, right;
    double chargeL = 0, chargeR = 0;
    // Runs on through both calls of `add`, so the reactants must be added before the products to
    // match the order of the coefficients.
    size_t k = 0;
    auto add = [&](const std::vector<const ChemRowInfo*>& side, std::map<std::string, double>& into,
                   double& charge) {
      for (const ChemRowInfo* c : side) {
        double m = mod[k++];
        // For 2 H2 + O2 = 2 H2O the left side gathers H 4 and O 2, and the right side H 2 * 2 = 4
        // and O 1 * 2 = 2.
        for (const auto& [el, count] : c->formula.atoms) into[el] += count * m;
        charge += c->formula.charge * m;
      }
    };
    for (const ChemRowInfo* c : rc)
      if (!c->formulaOk) return;  // no formula (exception) or already reported
    for (const ChemRowInfo* c : pc)
      if (!c->formulaOk) return;
    add(rc, left, chargeL);
    add(pc, right, chargeR);
    // The union of both sides, so an element found on one side only is compared with 0 and
    // reported.
    std::set<std::string> elements;
    for (const auto& kv : left) elements.insert(kv.first);
    for (const auto& kv : right) elements.insert(kv.first);
    std::string diff;
    // Leaves room for rounding with fractional coefficients: the tolerance is one millionth of the
    // left amount, but at least 1e-6.
    auto differs = [](double a, double b) { return std::fabs(a - b) > 1e-6 * std::max(1.0, std::fabs(a)); };
    for (const std::string& el : elements) {
      double a = left.count(el) ? left[el] : 0, b = right.count(el) ? right[el] : 0;
      if (differs(a, b)) diff += (diff.empty() ? "" : ", ") + el + " " + num(a) + " vs " + num(b);
    }
    if (differs(chargeL, chargeR)) diff += (diff.empty() ? "" : ", ") + std::string("charge ") + num(chargeL) + " vs " + num(chargeR);
    if (!diff.empty()) react(line, Reaction::kModulus, "not balanced: " + diff);
  }
};

}  // namespace

std::string format(const Problem& p) {
  return p.file + ":" + std::to_string(p.row) + ":" + std::to_string(p.field) + ": " + p.message;
}

// The match is exact, including case.
bool isFormulaException(const std::string& cname) {
  for (const char* e : kFormulaExceptions)
    if (cname == e) return true;
  return false;
}

std::vector<std::string> shippedRequirements() {
  return {"H2O", "O2",  "N2",  "Litmus", "HCl", "HNO3", "Blue", "Mint", "Yellow", "Purple",
          "Green", "Hg", "Au", "Pt",    "I2",  "Ag",   "Al",   "Ba",   "Cr",     "Cs",
          "Cu",  "Fe",  "K",   "Li",     "Mg",  "Na",   "Pb",   "Zn",   "Ca",     "Mn",
          "C",   "S",   "P",   "As",     "Si"};
}

std::vector<Problem> check(const std::string& chemicalText, const std::string& reactionText,
                           const Options& options) {
  // Problems stay in the order the passes find them, so those of one row need not be next to each
  // other.
  std::vector<Problem> out;
  Checker c(options, out);
  c.chemicals(chemicalText);
  c.reactions(reactionText);
  if (options.reachability) c.reachable();
  checkFacts(options, c.cnames(), out);
  if (!options.thermoText.empty()) {
    // This parses the texts again and does not use the checker's index, so it works even for rows
    // the checker has reported.
    for (const HeatOfReaction& h : heatsOfReaction(chemicalText, reactionText, options.thermoText)) {
      // off() is true for a NaN heat, so missing enthalpies get through to the message below. With
      // the default limits, 100 kJ against a computed 150 is 50 away, over both 37.5 and 3, and is
      // reported; 1 against 3 is only 2 away and is not.
      if (!h.off(options.heatShare, options.heatFloor)) continue;
      std::string msg = !h.missing.empty()
                            ? "no formation enthalpy for " + h.missing
                            : "heat " + num(h.table) + " kJ is more than " +
                                  num(options.heatShare * 100) + " % from " + kj(h.computed) +
                                  " kJ, the heat from formation enthalpies";
      out.push_back({options.reactionName, h.line, Reaction::kHeat, msg});
    }
  }
  return out;
}

}  // namespace mixora::tablecheck
