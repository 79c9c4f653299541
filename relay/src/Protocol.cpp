/*
 * Turns text from a client into checked numbers and positions, or into nothing at all. The three
 * position parsers cut their input at fixed marks, pass each piece to strictNumber and put the
 * result through validPosition, so a caller does not get a half-read or out-of-range position. The
 * functions share no state.
 */
#include "Protocol.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace mixora::relay {

// Walks the grammar by hand before converting, because strtod alone would also take "inf", "nan",
// "0x10", leading spaces or trailing junk. Digits on one side of the point are enough: "5." and
// ".5" pass, "." and "1e" do not.
std::optional<double> strictNumber(const std::string& s) {
  if (s.empty() || s.size() > 32) return std::nullopt;
  size_t i = 0, n = s.size();
  auto digits = [&] {
    size_t start = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i > start;
  };
  if (s[i] == '+' || s[i] == '-') ++i;
  bool whole = digits();
  bool frac = false;
  if (i < n && s[i] == '.') {
    ++i;
    frac = digits();
  }
  if (!whole && !frac) return std::nullopt;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // Overflow and underflow both refused: "1e-400" must not read as 0.
  errno = 0;
  double v = std::strtod(s.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool validPosition(const Position& p) {
  return std::isfinite(p.lat) && std::isfinite(p.lon) && p.lat >= -90 && p.lat <= 90 &&
         p.lon >= -180 && p.lon <= 180;
}

bool isRelayNotice(const std::string& text) { return text == "paired" || text == "unpaired"; }

std::optional<Position> parsePositionReport(const std::string& text) {
  size_t g = text.find("geo");
  if (g == std::string::npos) return std::nullopt;
  auto lon = strictNumber(text.substr(0, g));
  auto lat = strictNumber(text.substr(g + 3));
  if (!lon || !lat) return std::nullopt;
  Position p{*lat, *lon};
  if (!validPosition(p)) return std::nullopt;
  return p;
}

// The shortest target that can pass is "/1/2". A third slash or a query stays in the second piece,
// where strictNumber refuses it.
std::optional<Position> parseEntryPath(const std::string& target) {
  if (target.size() < 4 || target[0] != '/') return std::nullopt;
  size_t slash = target.find('/', 1);
  if (slash == std::string::npos) return std::nullopt;
  auto lat = strictNumber(target.substr(1, slash - 1));
  auto lon = strictNumber(target.substr(slash + 1));
  if (!lat || !lon) return std::nullopt;
  Position p{*lat, *lon};
  if (!validPosition(p)) return std::nullopt;
  return p;
}

std::optional<Position> parseQuery(const std::string& target) {
  size_t q = target.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::optional<double> lat, lon;
  std::string rest = target.substr(q + 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('&', start);
    if (end == std::string::npos) end = rest.size();
    std::string pair = rest.substr(start, end - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos) {
      std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
      // A repeated key overwrites the earlier one, so "latitude=1&latitude=x" ends with no
      // latitude and the whole query gives none.
      if (key == "latitude") lat = strictNumber(value);
      if (key == "longitude") lon = strictNumber(value);
    }
    start = end + 1;
  }
  if (!lat || !lon) return std::nullopt;
  Position p{*lat, *lon};
  if (!validPosition(p)) return std::nullopt;
  return p;
}

double distanceKm(const Position& a, const Position& b) {
  constexpr double kRad = 3.14159265358979323846 / 180, kEarthKm = 6371.0;
  double dLat = (b.lat - a.lat) * kRad, dLon = (b.lon - a.lon) * kRad;
  double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
             std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push h just past 1 for points on opposite sides of the globe, and asin would then
  // give NaN.
  return 2 * kEarthKm * std::asin(std::sqrt(std::fmin(1.0, h)));
}

}  // namespace mixora::relay
