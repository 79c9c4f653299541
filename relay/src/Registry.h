// Who is where and who is paired with whom. The server asks only through this
// interface, so a shared store can take the place of the in-memory one.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Protocol.h"

namespace mixora::relay {

using ClientId = std::uint64_t;

// A message the registry wants delivered: "paired" or "unpaired".
struct Notice {
  ClientId to;
  std::string text;
  bool operator==(const Notice&) const = default;
};

class Registry {
 public:
  virtual ~Registry() = default;
  virtual void join(ClientId id) = 0;
  // A new position; pairs, or parts a pair that moved apart.
  virtual std::vector<Notice> report(ClientId id, const Position& p) = 0;
  virtual std::vector<Notice> leave(ClientId id) = 0;
  virtual std::optional<ClientId> partner(ClientId id) const = 0;
};

// One process, state in memory. A device pairs with the nearest unpaired device that
// has reported a position within the radius.
class MemoryRegistry : public Registry {
 public:
  explicit MemoryRegistry(double radiusKm) : radiusKm_(radiusKm) {}
  void join(ClientId id) override;
  std::vector<Notice> report(ClientId id, const Position& p) override;
  std::vector<Notice> leave(ClientId id) override;
  std::optional<ClientId> partner(ClientId id) const override;

 private:
  struct Entry {
    std::optional<Position> at;
    std::optional<ClientId> partner;
  };
  void tryPair(ClientId id, std::vector<Notice>& out);
  void part(ClientId id, std::vector<Notice>& out);
  double radiusKm_;
  std::map<ClientId, Entry> clients_;
};

}  // namespace mixora::relay
