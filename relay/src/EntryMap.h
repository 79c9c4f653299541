// Which relay the entry lookup names for a position. Positions are grouped into cells, and
// each cell goes to one live relay by rendezvous hashing: every relay that sees the same
// list answers the same, devices of one cell meet on one relay (their messages stay inside
// one process), and the cells spread over the relays. A relay at its cap is passed over.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Protocol.h"

namespace mixora::relay {

struct RelayInfo {
  std::string address;
  std::size_t load = 0;
};

std::string cellOf(const Position& p, double cellKm);
// Empty when no relay can take the device.
std::string pickRelay(const Position& p, double cellKm, const std::vector<RelayInfo>& relays,
                      std::size_t cap);

}  // namespace mixora::relay
