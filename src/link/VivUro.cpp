#include "link/VivUro.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mixora {

bool VivUro::isOpen = false, VivUro::isPaired = false, VivUro::isMute = false;
double VivUro::lastE = 0;

void VivUro::PourStart() {
  if (canSend()) SendReq("pourstart");
}

std::string VivUro::PourText(const std::string& report) {
  if (report.empty() || report[0] == '^') return "";
  return "pour^" + report;
}

void VivUro::Pour(const std::string& report) {
  if (!canSend()) return;
  std::string text = PourText(report);
  if (!text.empty()) SendReq(text);
}

void VivUro::PourStop() {
  if (canSend()) SendReq("pourstop");
}

void VivUro::Transfer(const std::string& key, const std::string& size, const std::string& temp) {
  if (canSend()) SendReq("transfer^" + key + "^" + size + "^" + temp);
}

std::string VivUro::numberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  std::string sign = v < 0 ? "-" : "";
  double a = std::fabs(v);
  // Fewest significant digits that read back exactly.
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
    if (std::strtod(buf, nullptr) == a) break;
  }
  std::string s = buf;
  size_t e = s.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exp10 = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int k = static_cast<int>(digits.size()), n = exp10 + 1;
  std::string out;
  if (a >= 1e21 || a < 1e-6) {
    out.append(digits, 0, 1);
    if (k > 1) out.append(1, '.').append(digits, 1, std::string::npos);
    out += exp10 >= 0 ? "e+" : "e-";
    out += std::to_string(std::abs(exp10));
  } else if (k <= n) {
    out = digits + std::string(n - k, '0');
  } else if (n > 0) {
    out.append(digits, 0, n).append(1, '.').append(digits, n, std::string::npos);
  } else {
    out.append("0.").append(-n, '0').append(digits);
  }
  return sign + out;
}

double VivUro::now() {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void VivUro::reset() {
  WSocket::reset();
  isOpen = isPaired = isMute = false;
  lastE = 0;
}

}  // namespace mixora
