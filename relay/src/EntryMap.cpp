#include "EntryMap.h"

#include <cmath>
#include <cstdint>

namespace mixora::relay {

namespace {

// Stable across processes and builds, unlike std::hash.
std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // Final mix so that near keys do not give near scores.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::string cellOf(const Position& p, double cellKm) {
  constexpr double kKmPerDegree = 111.195;
  double dLat = cellKm / kKmPerDegree;
  long long row = static_cast<long long>(std::floor((p.lat + 90) / dLat));
  // Rows keep cells roughly square: fewer, wider columns towards the poles.
  double mid = -90 + (row + 0.5) * dLat;
  double dLon = dLat / std::max(0.01, std::cos(mid * 3.14159265358979323846 / 180));
  long long col = static_cast<long long>(std::floor((p.lon + 180) / dLon));
  return std::to_string(row) + "/" + std::to_string(col);
}

std::string pickRelay(const Position& p, double cellKm, const std::vector<RelayInfo>& relays,
                      std::size_t cap) {
  std::string cell = cellOf(p, cellKm);
  const RelayInfo* best = nullptr;
  std::uint64_t bestScore = 0;
  for (auto& r : relays) {
    if (r.load >= cap) continue;
    std::uint64_t score = fnv1a(cell + "|" + r.address);
    if (!best || score > bestScore) {
      best = &r;
      bestScore = score;
    }
  }
  return best ? best->address : "";
}

}  // namespace mixora::relay
