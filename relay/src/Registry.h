// Who is where, who is paired with whom, and how a message reaches a partner. The server
// asks only through this interface: the in-memory registry serves one process, the Redis
// one lets several relay processes pair and forward across each other. Everything but
// newId runs on the one thread of the io_context the server hands the registry.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Protocol.h"

namespace mixora::relay {

using ClientId = std::uint64_t;

class Registry {
 public:
  // A text for one of this process's clients: "paired", "unpaired" or a partner's message.
  using Deliver = std::function<void(ClientId to, const std::string& text)>;
  // A client of this process has a new partner, or none; told just before its "paired"
  // or "unpaired".
  using PartnerChange = std::function<void(ClientId id, std::optional<ClientId> partner)>;
  virtual ~Registry() = default;
  void onDeliver(Deliver d) { deliver_ = std::move(d); }
  void onPartner(PartnerChange p) { partner_ = std::move(p); }

  // A fresh id, unique among all processes sharing the registry; any thread.
  virtual ClientId newId() = 0;
  // A new client of this process under an id from newId.
  virtual void join(ClientId id) = 0;
  ClientId join() {
    ClientId id = newId();
    join(id);
    return id;
  }
  // A new position; pairs, or parts a pair that moved apart.
  virtual void report(ClientId id, const Position& p) = 0;
  // To the partner only; nothing when there is none. A message taken here reaches the
  // partner, or its sender is told "unpaired".
  virtual void forward(ClientId from, const std::string& text) = 0;
  virtual void leave(ClientId id) = 0;
  // The relay address the entry lookup answers for a device at p; empty: this process's own.
  virtual std::string relayFor(const Position&) const { return {}; }

 protected:
  void deliver(ClientId to, const std::string& text) {
    if (deliver_) deliver_(to, text);
  }
  // "paired" with a partner, or "unpaired" without one.
  void tell(ClientId to, std::optional<ClientId> partner) {
    if (partner_) partner_(to, partner);
    deliver(to, partner ? "paired" : "unpaired");
  }

 private:
  Deliver deliver_;
  PartnerChange partner_;
};

// Where a client is and with whom it is paired, as one process keeps it.
struct Presence {
  std::optional<Position> at;
  std::optional<ClientId> partner;
};
using Presences = std::unordered_map<ClientId, Presence>;

// The nearest unpaired client with a position within radiusKm of id's, or none; a linear
// walk, cheap next to what a client costs.
std::optional<ClientId> nearestUnpaired(const Presences& all, ClientId id, double radiusKm);

// One process, state in memory. A device pairs with the nearest unpaired device that
// has reported a position within the radius.
class MemoryRegistry : public Registry {
 public:
  explicit MemoryRegistry(double radiusKm) : radiusKm_(radiusKm) {}
  using Registry::join;
  ClientId newId() override { return next_.fetch_add(1); }
  void join(ClientId id) override;
  void report(ClientId id, const Position& p) override;
  void forward(ClientId from, const std::string& text) override;
  void leave(ClientId id) override;
  std::optional<ClientId> partner(ClientId id) const;

 private:
  void tryPair(ClientId id);
  void part(ClientId id);
  double radiusKm_;
  std::atomic<ClientId> next_{1};
  Presences clients_;
};

}  // namespace mixora::relay
