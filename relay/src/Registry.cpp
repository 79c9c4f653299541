#include "Registry.h"

namespace mixora::relay {

void MemoryRegistry::join(ClientId id) { clients_.emplace(id, Entry{}); }

void MemoryRegistry::tryPair(ClientId id, std::vector<Notice>& out) {
  Entry& me = clients_.at(id);
  if (me.partner || !me.at) return;
  std::optional<ClientId> best;
  double bestKm = radiusKm_;
  for (auto& [other, e] : clients_) {
    if (other == id || e.partner || !e.at) continue;
    double km = distanceKm(*me.at, *e.at);
    if (km <= bestKm) {
      bestKm = km;
      best = other;
    }
  }
  if (!best) return;
  me.partner = *best;
  clients_.at(*best).partner = id;
  out.push_back({id, "paired"});
  out.push_back({*best, "paired"});
}

void MemoryRegistry::part(ClientId id, std::vector<Notice>& out) {
  Entry& me = clients_.at(id);
  if (!me.partner) return;
  ClientId other = *me.partner;
  me.partner.reset();
  auto it = clients_.find(other);
  if (it != clients_.end()) it->second.partner.reset();
  out.push_back({id, "unpaired"});
  out.push_back({other, "unpaired"});
}

std::vector<Notice> MemoryRegistry::report(ClientId id, const Position& p) {
  std::vector<Notice> out;
  auto it = clients_.find(id);
  if (it == clients_.end()) return out;
  it->second.at = p;
  if (it->second.partner) {
    const Entry& other = clients_.at(*it->second.partner);
    if (other.at && distanceKm(p, *other.at) <= radiusKm_) return out;
    ClientId was = *it->second.partner;
    part(id, out);
    tryPair(was, out);
  }
  tryPair(id, out);
  return out;
}

std::vector<Notice> MemoryRegistry::leave(ClientId id) {
  std::vector<Notice> out;
  auto it = clients_.find(id);
  if (it == clients_.end()) return out;
  std::optional<ClientId> was = it->second.partner;
  if (was) {
    clients_.at(*was).partner.reset();
    out.push_back({*was, "unpaired"});
  }
  clients_.erase(it);
  if (was) tryPair(*was, out);
  return out;
}

std::optional<ClientId> MemoryRegistry::partner(ClientId id) const {
  auto it = clients_.find(id);
  if (it == clients_.end()) return std::nullopt;
  return it->second.partner;
}

}  // namespace mixora::relay
