// Who is where, who is paired with whom, and how a message reaches a partner. The server
// asks only through this interface: the in-memory registry serves one process, the Redis
// one lets several relay processes pair and forward across each other.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "Protocol.h"

namespace mixora::relay {

using ClientId = std::uint64_t;

class Registry {
 public:
  // A text for one of this process's clients: "paired", "unpaired" or a partner's message.
  using Deliver = std::function<void(ClientId to, const std::string& text)>;
  virtual ~Registry() = default;
  void onDeliver(Deliver d) { deliver_ = std::move(d); }

  // A new client of this process; its id is unique among all processes sharing the registry.
  virtual ClientId join() = 0;
  // A new position; pairs, or parts a pair that moved apart.
  virtual void report(ClientId id, const Position& p) = 0;
  // To the partner only; nothing when there is none.
  virtual void forward(ClientId from, const std::string& text) = 0;
  virtual void leave(ClientId id) = 0;
  // The relay address the entry lookup answers for a device at p; empty: this process's own.
  virtual std::string relayFor(const Position&) const { return {}; }

 protected:
  void deliver(ClientId to, const std::string& text) {
    if (deliver_) deliver_(to, text);
  }

 private:
  Deliver deliver_;
};

// One process, state in memory. A device pairs with the nearest unpaired device that
// has reported a position within the radius.
class MemoryRegistry : public Registry {
 public:
  explicit MemoryRegistry(double radiusKm) : radiusKm_(radiusKm) {}
  ClientId join() override;
  void report(ClientId id, const Position& p) override;
  void forward(ClientId from, const std::string& text) override;
  void leave(ClientId id) override;
  std::optional<ClientId> partner(ClientId id) const;

 private:
  struct Entry {
    std::optional<Position> at;
    std::optional<ClientId> partner;
  };
  void tryPair(ClientId id);
  void part(ClientId id);
  double radiusKm_;
  ClientId next_ = 1;
  std::unordered_map<ClientId, Entry> clients_;
};

}  // namespace mixora::relay
