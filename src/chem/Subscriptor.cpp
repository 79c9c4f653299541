#include "chem/Subscriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mixora {

std::string Subscriptor::iSub(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // U+2080 + digit, as UTF-8: E2 82 80..89
      out += '\xE2';
      out += '\x82';
      out += static_cast<char>(0x80 + (c - '0'));
    } else if (c == ' ') {
      out += '\n';
    } else {
      out += c;
    }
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
