#include "chem/Subscriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mixora {

namespace {
// The dot of a hydrate or an adduct: middle dot, bullet or dot operator, as UTF-8.
size_t dotLength(const std::string& t, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(t[k]); };
  if (at(i) == 0xC2 && i + 1 < t.size() && at(i + 1) == 0xB7) return 2;
  if (at(i) == 0xE2 && i + 2 < t.size() &&
      ((at(i + 1) == 0x80 && at(i + 2) == 0xA2) || (at(i + 1) == 0x8B && at(i + 2) == 0x85)))
    return 3;
  return 0;
}
}  // namespace

std::string Subscriptor::iSub(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  // The count right after a hydrate's dot multiplies the whole group: it stays full size.
  bool count = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (size_t n = dotLength(text, i)) {
      out.append(text, i, n);
      i += n - 1;
      count = true;
      continue;
    }
    if (c >= '0' && c <= '9') {
      if (count) {
        out += c;
        continue;
      }
      // U+2080 + digit, as UTF-8: E2 82 80..89
      out += '\xE2';
      out += '\x82';
      out += static_cast<char>(0x80 + (c - '0'));
    } else if (c == ' ') {
      out += '\n';
      continue;  // "· 5H2O": the count may stand after a space
    } else {
      out += c;
    }
    count = false;
  }
  return out;
}

std::string Subscriptor::getDeci(double n, int d) {
  d = std::clamp(d, 0, 15);
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  double scale = 1;
  for (int i = 0; i < d; ++i) scale *= 10;
  double x = n * scale;
  double k = std::floor(x);
  // A product a hair under a whole number (1.13 * 100 = 112.99999999999999) is float
  // error, not a smaller value. Genuine cuts such as 4.35 -> 43.4999... stay cut.
  double whole = std::round(x);
  if (whole > k && whole - x <= 1e-10 * std::max(1.0, std::fabs(x))) k = whole;
  if (k == 0) return "\xE2\x89\x88" "0";  // ≈0

  if (std::fabs(k) >= 1e15) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", k / scale);
    return buf;
  }
  long long whole_units = static_cast<long long>(k);
  bool negative = whole_units < 0;
  std::string digits = std::to_string(negative ? -whole_units : whole_units);
  if (static_cast<int>(digits.size()) <= d) digits.insert(0, static_cast<size_t>(d) + 1 - digits.size(), '0');
  std::string intPart = digits.substr(0, digits.size() - static_cast<size_t>(d));
  std::string frac = digits.substr(digits.size() - static_cast<size_t>(d));
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = negative ? "-" : "";
  out += intPart;
  if (!frac.empty()) out += "." + frac;
  return out;
}

}  // namespace mixora
