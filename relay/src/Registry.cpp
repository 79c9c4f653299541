/*
 * Pairs clients within one process by scanning them all for the nearest unpaired one within the
 * radius. A position report drives it: a pair still in reach is left alone, one out of reach is
 * parted and both sides look again. Partner links are kept both ways, so pairing and parting
 * change both entries.
 */
#include "Registry.h"

#include <cmath>

namespace mixora::relay {

std::optional<ClientId> nearestUnpaired(const Presences& all, ClientId id, double radiusKm) {
  auto it = all.find(id);
  if (it == all.end() || !it->second.at) return std::nullopt;
  const Position& here = *it->second.at;
  // A degree of latitude is about 111.2 km; further apart than that is never within reach.
  const double latReach = radiusKm / 111.0 + 1e-9;
  std::optional<ClientId> best;
  double bestKm = radiusKm;
  for (auto& [other, e] : all) {
    if (other == id || e.partner || !e.at) continue;
    if (std::fabs(e.at->lat - here.lat) > latReach) continue;
    double km = distanceKm(here, *e.at);
    // The limit itself counts, as it does in report: with a radius of 5 km, devices exactly 5 km
    // apart both pair and stay paired.
    if (km <= bestKm) {
      bestKm = km;
      best = other;
    }
  }
  return best;
}

void MemoryRegistry::join(ClientId id) { clients_.emplace(id, Presence{}); }

// at() throws for an unknown id, so callers look it up first or take it from a partner link.
void MemoryRegistry::tryPair(ClientId id) {
  Presence& me = clients_.at(id);
  if (me.partner || !me.at) return;
  std::optional<ClientId> best = nearestUnpaired(clients_, id, radiusKm_);
  if (!best) return;
  me.partner = *best;
  clients_.at(*best).partner = id;
  tell(id, *best);
  tell(*best, id);
}

void MemoryRegistry::part(ClientId id) {
  Presence& me = clients_.at(id);
  if (!me.partner) return;
  ClientId other = *me.partner;
  me.partner.reset();
  auto it = clients_.find(other);
  if (it != clients_.end()) it->second.partner.reset();
  tell(id, std::nullopt);
  tell(other, std::nullopt);
}

void MemoryRegistry::report(ClientId id, const Position& p) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  it->second.at = p;
  if (it->second.partner) {
    const Presence& other = clients_.at(*it->second.partner);
    if (other.at && distanceKm(p, *other.at) <= radiusKm_) return;
    // Copied out because part resets the partner.
    ClientId was = *it->second.partner;
    part(id);
    tryPair(was);
  }
  tryPair(id);
}

void MemoryRegistry::forward(ClientId from, const std::string& text) {
  auto it = clients_.find(from);
  if (it == clients_.end() || !it->second.partner) return;
  deliver(*it->second.partner, text);
}

void MemoryRegistry::leave(ClientId id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  std::optional<ClientId> was = it->second.partner;
  // The partner hears of the parting before tryPair may name a new one; the leaving client is told
  // nothing.
  if (was) {
    clients_.at(*was).partner.reset();
    tell(*was, std::nullopt);
  }
  clients_.erase(it);
  if (was) tryPair(*was);
}

std::optional<ClientId> MemoryRegistry::partner(ClientId id) const {
  auto it = clients_.find(id);
  if (it == clients_.end()) return std::nullopt;
  return it->second.partner;
}

}  // namespace mixora::relay
