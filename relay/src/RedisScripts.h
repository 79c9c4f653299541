// The Lua scripts that change the shared pairing state. Each runs atomically inside Redis,
// so two relays can never pair the same device twice. Keys:
//   vivuro:pos            GEO set, every device with a position
//   vivuro:free           GEO set, the unpaired ones among them
//   vivuro:partner        hash, device -> partner (both ways)
//   vivuro:members:<n>    set, relay n's devices (swept when relay n dies)
//   vivuro:node:<n>       relay n's presence (expires), its relay address as value
//   vivuro:nodes          set of relay numbers; vivuro:load hash, relay -> devices
// A device is "<relay>:<number>". Scripts answer a flat list of notices, three items each:
// "p" or "u", the device told, its (former) partner.
#pragma once
#include <string>

namespace mixora::relay::scripts {

const std::string& report();  // ARGV: device, lon, lat, radius km, relay
const std::string& leave();   // ARGV: device, radius km, relay
// ARGV: relay, address, ttl ms, load, radius km; answers {lost, notices, relays}
const std::string& beat();
// ARGV: relay, address, ttl ms, load, radius km; notices
const std::string& rejoin();
// ARGV: a, lon a, lat a, b, lon b, lat b, relay
const std::string& bind();
// ARGV: device, its partner, radius km; notices
const std::string& part();

}  // namespace mixora::relay::scripts
