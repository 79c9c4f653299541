/*
 * Reads a display formula byte by byte with a recursive-descent parser and sums atomic weights
 * into a molar mass. parse cuts off a trailing state, then reads the parts between hydrate dots
 * through sequence, which calls itself for brackets, and last the charge, which must end the text.
 * The steps share one cursor, pos_, and stop at end_, so their order matters.
 */
#include "chem/Formula.h"

#include <cstring>
#include <vector>

namespace mixora {

namespace {

struct Element {
  const char* symbol;
  double weight;
};

// Standard atomic weights (conventional values); mass numbers of the longest-lived
// isotope for elements without a standard weight.
const Element kElements[] = {
    {"H", 1.008},     {"He", 4.0026},   {"Li", 6.94},     {"Be", 9.0122},   {"B", 10.81},
    {"C", 12.011},    {"N", 14.007},    {"O", 15.999},    {"F", 18.998},    {"Ne", 20.180},
    {"Na", 22.990},   {"Mg", 24.305},   {"Al", 26.982},   {"Si", 28.085},   {"P", 30.974},
    {"S", 32.06},     {"Cl", 35.45},    {"Ar", 39.95},    {"K", 39.098},    {"Ca", 40.078},
    {"Sc", 44.956},   {"Ti", 47.867},   {"V", 50.942},    {"Cr", 51.996},   {"Mn", 54.938},
    {"Fe", 55.845},   {"Co", 58.933},   {"Ni", 58.693},   {"Cu", 63.546},   {"Zn", 65.38},
    {"Ga", 69.723},   {"Ge", 72.630},   {"As", 74.922},   {"Se", 78.971},   {"Br", 79.904},
    {"Kr", 83.798},   {"Rb", 85.468},   {"Sr", 87.62},    {"Y", 88.906},    {"Zr", 91.224},
    {"Nb", 92.906},   {"Mo", 95.95},    {"Tc", 98},       {"Ru", 101.07},   {"Rh", 102.91},
    {"Pd", 106.42},   {"Ag", 107.87},   {"Cd", 112.41},   {"In", 114.82},   {"Sn", 118.71},
    {"Sb", 121.76},   {"Te", 127.60},   {"I", 126.90},    {"Xe", 131.29},   {"Cs", 132.91},
    {"Ba", 137.33},   {"La", 138.91},   {"Ce", 140.12},   {"Pr", 140.91},   {"Nd", 144.24},
    {"Pm", 145},      {"Sm", 150.36},   {"Eu", 151.96},   {"Gd", 157.25},   {"Tb", 158.93},
    {"Dy", 162.50},   {"Ho", 164.93},   {"Er", 167.26},   {"Tm", 168.93},   {"Yb", 173.05},
    {"Lu", 174.97},   {"Hf", 178.49},   {"Ta", 180.95},   {"W", 183.84},    {"Re", 186.21},
    {"Os", 190.23},   {"Ir", 192.22},   {"Pt", 195.08},   {"Au", 196.97},   {"Hg", 200.59},
    {"Tl", 204.38},   {"Pb", 207.2},    {"Bi", 208.98},   {"Po", 209},      {"At", 210},
    {"Rn", 222},      {"Fr", 223},      {"Ra", 226},      {"Ac", 227},      {"Th", 232.04},
    {"Pa", 231.04},   {"U", 238.03},    {"Np", 237},      {"Pu", 244},      {"Am", 243},
};

using Counts = std::map<std::string, double>;

// For "Al2(SO4)3" the bracket's S 1 and O 4 come in with times 3 and add S 3 and O 12.
void addInto(Counts& into, const Counts& part, double times) {
  for (const auto& [el, n] : part) into[el] += n * times;
}

// Keeps a reference to the text, which must outlive the parser. The cursor is not rewound, so one
// parser serves one parse.
class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  bool parse(Formula& out, std::string& error) {
    // Sets end_, the limit the later steps test against, so it has to come first.
    stripState();
    Counts total;
    while (true) {
      // A part may start with a multiplier: the 5 of "·5H2O".
      double times = 1;
      int lead = 0;
      if (digits(lead)) times = lead;
      Counts part;
      // sequence sets err_ whenever it returns false, which is how the check after the loop tells
      // a failure from a normal end.
      if (!sequence(part, 0)) break;
      // Also rejects an empty text and a dot with nothing after it, as in "H2O.".
      if (part.empty()) return fail("expected an element", error);
      addInto(total, part, times);
      if (!dot()) break;
    }
    if (!err_.empty()) {
      error = err_;
      return false;
    }
    int charge = 0;
    if (!readCharge(charge)) return fail("cannot read the charge", error);
    if (pos_ != end_) return fail("unexpected text", error);
    if (total.empty()) return fail("no elements", error);
    // The result is handed over only here, so a failed parse leaves out as it was.
    out.atoms = std::move(total);
    out.charge = charge;
    return true;
  }

 private:
  const std::string& s_;
  size_t pos_ = 0;
  size_t end_ = std::string::npos;
  std::string err_;

  // The position counts bytes from 1, so a subscript digit earlier in the text moves it on by
  // three.
  bool fail(const std::string& what, std::string& error) {
    error = what + " at character " + std::to_string(pos_ + 1) + " of \"" + s_ + "\"";
    return false;
  }

  void stripState() {
    end_ = s_.size();
    // Cut before parsing, or the "(" of "(aq)" would open a group. "NaCl(aq)" moves end_ from 8 to
    // 4 and leaves the text unchanged.
    for (const char* st : {"(aq)", "(s)", "(l)", "(g)"}) {
      size_t n = std::strlen(st);
      if (end_ >= n && s_.compare(end_ - n, n, st) == 0) {
        end_ -= n;
        break;
      }
    }
  }

  bool at(const char* token) const {
    size_t n = std::strlen(token);
    return pos_ + n <= end_ && s_.compare(pos_, n, token) == 0;
  }

  bool dot() {
    // A full stop ends a part and is no decimal point: "CuSO4.5H2O" reads as CuSO4 and five H2O.
    for (const char* d : {"\xC2\xB7", "\xE2\x80\xA2", "\xE2\x8B\x85", ".", "*"}) {
      if (at(d)) {
        pos_ += std::strlen(d);
        return true;
      }
    }
    return false;
  }

  // One digit, plain or subscript; returns -1 when none is here.
  int digitHere(size_t& len) const {
    if (pos_ < end_ && s_[pos_] >= '0' && s_[pos_] <= '9') {
      len = 1;
      return s_[pos_] - '0';
    }
    // Subscript digits take three bytes, E2 82 and then 80 to 89, so the last byte less 0x80 is
    // the digit.
    if (pos_ + 3 <= end_ && s_[pos_] == '\xE2' && s_[pos_ + 1] == '\x82') {
      unsigned char c = static_cast<unsigned char>(s_[pos_ + 2]);
      if (c >= 0x80 && c <= 0x89) {
        len = 3;
        return c - 0x80;
      }
    }
    return -1;
  }

  // Leaves value alone when no digit is here, so callers preset the count 1 that a bare symbol or
  // bracket has.
  bool digits(int& value) {
    size_t len = 0;
    int d = digitHere(len);
    if (d < 0) return false;
    value = 0;
    while (d >= 0) {
      value = value * 10 + d;
      pos_ += len;
      // The cap keeps the next value * 10 + d well inside an int.
      if (value > 100000) return false;
      d = digitHere(len);
    }
    return true;
  }

  // Groups until a closing bracket (depth > 0), a dot, a charge or the end.
  bool sequence(Counts& out, int depth) {
    while (pos_ < end_) {
      char c = s_[pos_];
      if (c == '(' || c == '[') {
        char close = c == '(' ? ')' : ']';
        ++pos_;
        Counts inner;
        if (!sequence(inner, depth + 1)) return false;
        // The inner call stops at either kind of closing bracket, so the match is checked here:
        // "(NH4]" fails.
        if (pos_ >= end_ || s_[pos_] != close) {
          err_ = std::string("missing '") + close + "' at character " + std::to_string(pos_ + 1) +
                 " of \"" + s_ + "\"";
          return false;
        }
        ++pos_;
        if (inner.empty()) {
          err_ = "empty brackets in \"" + s_ + "\"";
          return false;
        }
        int n = 1;
        digits(n);
        addInto(out, inner, n);
      } else if (c >= 'A' && c <= 'Z') {
        std::string sym(1, c);
        ++pos_;
        // A lowercase letter is taken into the symbol at once: "Co" is cobalt, while "CO" is
        // carbon and oxygen.
        if (pos_ < end_ && s_[pos_] >= 'a' && s_[pos_] <= 'z') sym += s_[pos_++];
        // Zero can stand for an unknown symbol because the weights in kElements are all positive.
        if (atomicWeight(sym) == 0) {
          err_ = "unknown element \"" + sym + "\" in \"" + s_ + "\"";
          return false;
        }
        int n = 1;
        digits(n);
        // Adds rather than assigns, since a symbol may recur: "CH3COOH" gives C 2, H 4, O 2.
        out[sym] += n;
      } else if (c == ')' || c == ']') {
        if (depth == 0) {
          err_ = std::string("unmatched '") + c + "' in \"" + s_ + "\"";
          return false;
        }
        // The bracket is left unread for the level that opened it, which checks its kind and steps
        // over it.
        return true;
      } else {
        return true;  // a dot, a charge or something the caller rejects
      }
    }
    if (depth > 0) return true;  // caller reports the missing bracket
    return true;
  }

  bool readCharge(int& charge) {
    // No charge is written, so the caller's 0 stands.
    if (pos_ == end_) return true;
    static const char* const kSupDigits[] = {"\xE2\x81\xB0", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3",
                                             "\xE2\x81\xB4", "\xE2\x81\xB5", "\xE2\x81\xB6",
                                             "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
    const char* kSupPlus = "\xE2\x81\xBA";
    const char* kSupMinus = "\xE2\x81\xBB";
    int magnitude = 0;
    bool hasDigits = false;
    // Plain digits count as a charge only after the caret: "SO4^2-" gives -2, but in "Fe3+" the 3
    // has already been read as an atom count and the charge is +1.
    if (at("^")) {
      ++pos_;
      int n = 0;
      if (digits(n)) {
        magnitude = n;
        hasDigits = true;
      }
      if (at("+")) {
        ++pos_;
        charge = hasDigits ? magnitude : 1;
      } else if (at("-")) {
        ++pos_;
        charge = -(hasDigits ? magnitude : 1);
      } else {
        return false;
      }
      return pos_ == end_;
    }
    bool found = true;
    while (found) {
      found = false;
      // The digits differ in byte length, so each pass tries all ten; the loop ends on the first
      // pass without a match. "²⁺" gives 2.
      for (int d = 0; d < 10; ++d) {
        if (at(kSupDigits[d])) {
          pos_ += std::strlen(kSupDigits[d]);
          magnitude = magnitude * 10 + d;
          hasDigits = true;
          found = true;
          break;
        }
      }
    }
    if (at(kSupPlus) || at("+")) {
      pos_ += at("+") ? 1 : std::strlen(kSupPlus);
      charge = hasDigits ? magnitude : 1;
    } else if (at(kSupMinus) || at("-")) {
      pos_ += at("-") ? 1 : std::strlen(kSupMinus);
      charge = -(hasDigits ? magnitude : 1);
    } else {
      return false;
    }
    return pos_ == end_;
  }
};

}  // namespace

double atomicWeight(const std::string& symbol) {
  for (const Element& e : kElements)
    if (symbol == e.symbol) return e.weight;
  return 0;
}

bool parseFormula(const std::string& text, Formula& out, std::string& error) {
  Parser p(text);
  return p.parse(out, error);
}

double molarMass(const Formula& f) {
  double m = 0;
  // The charge does not affect the mass. H2O gives 2 × 1.008 + 15.999 = 18.015.
  for (const auto& [el, n] : f.atoms) m += atomicWeight(el) * n;
  return m;
}

}  // namespace mixora
