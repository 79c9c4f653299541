/*
 * Keeps this relay's clients in local_, with a copy of the pairing that the scripts decide in
 * Redis. A report or a leave runs a script that answers with notices; notice applies those for
 * clients here and publishes the rest, which the other relay's incoming hands to its own notice. A
 * timer repeats the heartbeat, whose reply carries the notices of swept relays and the list that
 * relayFor picks from. There are two links because a subscribed connection does not take ordinary
 * commands.
 */
#include "RedisRegistry.h"

#include <boost/asio/post.hpp>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "RedisScripts.h"

namespace mixora::relay {

namespace net = boost::asio;

namespace {

enum Script { kReportScript, kLeaveScript, kBeatScript };
const std::string& scriptText(int s) {
  return s == kReportScript ? scripts::report() : s == kLeaveScript ? scripts::leave() : scripts::beat();
}
// GEO sets hold latitudes up to this; nearer the poles a position is kept at the limit.
constexpr double kGeoLatLimit = 85.05112878;

// Seventeen significant digits let a double come back exactly when it is read again.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string channelOf(std::uint32_t node) { return "vivuro:to:" + std::to_string(node); }

void log(const std::string& line) { std::clog << "vivuro-relay: " << line << '\n'; }

}  // namespace

RedisRegistry::RedisRegistry(net::io_context& io, const Settings& settings)
    : io_(io), settings_(settings), at_(parseRedisUrl(settings.redis)), radius_(num(settings.radiusKm)),
      beat_(io) {
  // Relay numbers are handed out by Redis, so device names never collide across relays.
  do node_ = static_cast<std::uint32_t>(redisCall(at_, {"INCR", "vivuro:relays"}).integer);
  while (node_ == 0);
  // eval indexes sha_ by Script, so the loading must follow the order of the enum.
  for (int s : {kReportScript, kLeaveScript, kBeatScript})
    sha_.push_back(redisCall(at_, {"SCRIPT", "LOAD", scriptText(s)}).str);
  auto lost = [this] { fail("lost the connection to redis"); };
  // Both links are made before the first beat, because beaten may already publish notices through
  // cmd_.
  cmd_ = std::make_unique<RedisLink>(io_, at_, lost);
  sub_ = std::make_unique<RedisLink>(io_, at_, lost);
  sub_->subscribe(channelOf(node_), [this](const std::string& m) { incoming(m); });
  // Present before the first client comes.
  beaten(redisCall(at_, {"EVALSHA", sha_[kBeatScript], "0", std::to_string(node_),
                         settings_.relayAddress, std::to_string(settings_.nodeTtlMs), "0", radius_}));
  log("relay " + std::to_string(node_) + " on redis " + at_.host + ":" + std::to_string(at_.port));
  beat();
}

RedisRegistry::~RedisRegistry() {
  beat_.cancel();
  // Gone at once rather than when the presence expires: the others sweep this relay's
  // devices at their next heartbeat.
  try {
    redisCall(at_, {"DEL", "vivuro:node:" + std::to_string(node_)});
  } catch (const std::exception&) {
  }
}

// Client 7 of relay 3 has the id 3 * 2^32 + 7 = 12884901895 and is written "3:7"; idOf turns that
// back. The scripts read the number before the colon to learn whether the device's relay is alive.
std::string RedisRegistry::member(ClientId id) const {
  return std::to_string(id >> 32) + ":" + std::to_string(id & 0xffffffffu);
}

std::optional<ClientId> RedisRegistry::idOf(const std::string& m) {
  size_t colon = m.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == m.size()) return std::nullopt;
  try {
    unsigned long long node = std::stoull(m.substr(0, colon));
    unsigned long long n = std::stoull(m.substr(colon + 1));
    if (node > 0xffffffffull || n > 0xffffffffull) return std::nullopt;
    return (static_cast<ClientId>(node) << 32) | n;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ClientId RedisRegistry::join() {
  ClientId id = (static_cast<ClientId>(node_) << 32) | next_++;
  local_.emplace(id, Local{});
  return id;
}

void RedisRegistry::eval(int script, std::vector<std::string> args,
                         std::function<void(const RedisValue&)> done) {
  // The "0" says that no key names follow, so the scripts see args as ARGV[1] onward and the order
  // in each call must match its script.
  std::vector<std::string> call{"EVALSHA", sha_[script], "0"};
  call.insert(call.end(), args.begin(), args.end());
  cmd_->command(call, [this, script, args, done](const RedisValue& v) {
    if (v.kind == RedisValue::Error && v.str.rfind("NOSCRIPT", 0) == 0) {
      // Redis lost its script cache (a restart): send the text once more.
      std::vector<std::string> again{"EVAL", scriptText(script), "0"};
      again.insert(again.end(), args.begin(), args.end());
      // EVAL also puts the script back into the cache, so later calls by hash work again.
      return cmd_->command(again, [done](const RedisValue& w) {
        if (w.kind == RedisValue::Error) log("redis: " + w.str);
        else done(w);
      });
    }
    if (v.kind == RedisValue::Error) return log("redis: " + v.str);
    done(v);
  });
}

void RedisRegistry::report(ClientId id, const Position& p) {
  auto it = local_.find(id);
  if (it == local_.end()) return;
  it->second.at = p;
  // The limit applies to the copy sent to Redis alone: a latitude of 89 goes out as 85.05112878
  // while local_ keeps 89.
  double lat = std::max(-kGeoLatLimit, std::min(kGeoLatLimit, p.lat));
  eval(kReportScript, {member(id), num(p.lon), num(lat), radius_, std::to_string(node_)},
       [this](const RedisValue& v) { notices(v); });
}

void RedisRegistry::leave(ClientId id) {
  // The client goes from local_ before the script is sent, so a notice still on its way finds
  // nobody to tell.
  local_.erase(id);
  eval(kLeaveScript, {member(id), radius_, std::to_string(node_)},
       [this](const RedisValue& v) { notices(v); });
}

void RedisRegistry::notices(const RedisValue& list) {
  // The list is flat, three items to a notice: "u", "3:7", "5:2" tells 3:7 that it has lost 5:2. A
  // notice with an unreadable id is skipped and the rest still count.
  for (size_t i = 0; i + 2 < list.items.size(); i += 3) {
    const std::string& kind = list.items[i].str;
    auto to = idOf(list.items[i + 1].str), other = idOf(list.items[i + 2].str);
    if (to && other && kind.size() == 1) notice(kind[0], *to, *other);
  }
}

// A pairing change for `to`: applied here when it is ours, else sent to its relay.
void RedisRegistry::notice(char kind, ClientId to, ClientId other) {
  if (nodeOf(to) != node_) {
    cmd_->command({"PUBLISH", channelOf(nodeOf(to)),
                   std::string(1, kind) + "|" + member(to) + "|" + member(other)});
    return;
  }
  auto it = local_.find(to);
  if (it == local_.end()) return;
  Local& l = it->second;
  if (kind == 'p') {
    // A repeated 'p' for the same partner ends here, so the client is not told twice. With a
    // different partner it hears "unpaired" before "paired". A 'u' counts when it names the
    // current partner, so a late one cannot break a newer pair.
    if (l.partner == other) return;
    if (l.partner) deliver(to, "unpaired");
    l.partner = other;
    deliver(to, "paired");
  } else if (kind == 'u' && l.partner == other) {
    l.partner.reset();
    deliver(to, "unpaired");
  }
}

void RedisRegistry::forward(ClientId from, const std::string& text) {
  auto it = local_.find(from);
  if (it == local_.end() || !it->second.partner) return;
  ClientId to = *it->second.partner;
  if (nodeOf(to) == node_) {
    auto there = local_.find(to);
    // Both sides must name each other: while a change of partner has reached one of them and not
    // the other, the text is dropped.
    if (there != local_.end() && there->second.partner == from) deliver(to, text);
    return;
  }
  cmd_->command({"PUBLISH", channelOf(nodeOf(to)), "m|" + member(to) + "|" + member(from) + "|" + text});
}

// "m|to|from|text", or "p|to|other" / "u|to|other".
void RedisRegistry::incoming(const std::string& m) {
  if (m.size() < 2 || m[1] != '|') return;
  size_t a = m.find('|', 2);
  if (a == std::string::npos) return;
  auto to = idOf(m.substr(2, a - 2));
  if (!to || nodeOf(*to) != node_) return;
  if (m[0] == 'm') {
    // In "m|3:7|5:2|hi|there" a is 5 and b is 9, so the text starts at 10 and keeps its own bar.
    size_t b = m.find('|', a + 1);
    if (b == std::string::npos) return;
    auto from = idOf(m.substr(a + 1, b - a - 1));
    auto it = local_.find(*to);
    // Only from the partner this relay knows: a message sent before a parting is dropped.
    if (from && it != local_.end() && it->second.partner == *from) deliver(*to, m.substr(b + 1));
    return;
  }
  if (auto other = idOf(m.substr(a + 1))) notice(m[0], *to, *other);
}

void RedisRegistry::beat() {
  beat_.expires_after(std::chrono::milliseconds(settings_.heartbeatMs));
  beat_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;
    if (!beating_) {
      beating_ = true;
      eval(kBeatScript,
           {std::to_string(node_), settings_.relayAddress, std::to_string(settings_.nodeTtlMs),
            std::to_string(local_.size()), radius_},
           [this](const RedisValue& v) {
             beating_ = false;
             beaten(v);
           });
    }
    beat();
  });
}

void RedisRegistry::beaten(const RedisValue& v) {
  if (v.kind != RedisValue::Array || v.items.size() != 3) return log("redis: odd heartbeat reply");
  // This is also 1 on a relay's very first beat, as it has no presence yet; local_ is empty then
  // and nothing is reported.
  bool lost = v.items[0].integer == 1;
  // The partings of the sweep must clear the old partners in local_ before the devices are
  // reported again and new pairs come in.
  notices(v.items[1]);
  relays_.clear();
  const auto& r = v.items[2].items;
  for (size_t i = 0; i + 2 < r.size(); i += 3)
    relays_.push_back({r[i + 1].str, static_cast<std::size_t>(std::atoll(r[i + 2].str.c_str()))});
  if (lost && !local_.empty()) {
    log("this relay was taken for dead; reporting its devices anew");
    for (auto& [id, l] : local_)
      if (l.at) report(id, *l.at);
  }
}

std::string RedisRegistry::relayFor(const Position& p) const {
  return pickRelay(p, settings_.entryCellKm, relays_, settings_.maxClients);
}

// Posting the throw lets it leave through io.run() instead of passing through the C frames of
// hiredis, which calls this by way of RedisLink::lost.
void RedisRegistry::fail(const std::string& why) {
  // Without the shared state this relay would pair nobody across relays: end the process so
  // that it is seen to be down (and restarted) rather than quietly half working.
  net::post(io_, [why] { throw std::runtime_error(why); });
}

}  // namespace mixora::relay
