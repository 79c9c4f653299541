/*
 * Pairs devices, across relays while Redis can be reached and within this relay while it cannot.
 * Positions and departures go to scripts in Redis, whose replies list pairing changes; each change
 * is applied to local_ here or published on the channel of the relay that holds the device.
 * Messages between partners take the same channels, batched per turn of the loop. When a link
 * ends, state_ goes from Up to Down, then through Connecting back to Up once both connections
 * answer. links_ numbers each pair of connections, so that callbacks from an earlier pair can be
 * recognised and ignored.
 */
#include "RedisRegistry.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>

#include "RedisScripts.h"

namespace mixora::relay {

namespace net = boost::asio;

namespace {

// The values index sha_, so the constructor must load the scripts in this order. kScripts is the
// count and stays last; a new script also needs its own case below, as the default gives the part
// script.
enum Script { kReportScript, kLeaveScript, kBeatScript, kRejoinScript, kBindScript, kPartScript, kScripts };
const std::string& scriptText(int s) {
  switch (s) {
    case kReportScript: return scripts::report();
    case kLeaveScript: return scripts::leave();
    case kBeatScript: return scripts::beat();
    case kRejoinScript: return scripts::rejoin();
    case kBindScript: return scripts::bind();
    default: return scripts::part();
  }
}
// GEO sets hold latitudes up to this; nearer the poles a position is kept at the limit.
constexpr double kGeoLatLimit = 85.05112878;
// One PUBLISH carries at most about this much; more goes in the next.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr int kMaxRetryMs = 2000;

// Seventeen significant digits bring a double back unchanged when it is read again. The longest
// result, with sign, point and exponent, is 24 characters and fits the buffer.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Only what is sent to Redis is limited; the position kept in local_ stays exact. A latitude of 89
// is sent as 85.05112878.
double geoLat(double lat) { return std::max(-kGeoLatLimit, std::min(kGeoLatLimit, lat)); }

std::string channelOf(std::uint32_t node) { return "vivuro:to:" + std::to_string(node); }

void log(const std::string& line) { std::clog << "vivuro-relay: " << line << std::endl; }

}  // namespace

// Runs blocking calls, and a Redis that cannot be reached makes it throw, so the relay does not
// start without one. The order matters: the number names the channel, and the channel is requested
// before the first heartbeat makes this relay known to the others.
RedisRegistry::RedisRegistry(net::io_context& io, const Settings& settings)
    : io_(io), settings_(settings), at_(parseRedisUrl(settings.redis)), radius_(num(settings.radiusKm)),
      beat_(io), retry_(io) {
  // Relay numbers are handed out by Redis, so device names never collide across relays.
  do node_ = static_cast<std::uint32_t>(redisCall(at_, {"INCR", "vivuro:relays"}).integer);
  while (node_ == 0);
  for (int s = 0; s < kScripts; ++s) sha_.push_back(redisCall(at_, {"SCRIPT", "LOAD", scriptText(s)}).str);
  unsigned gen = ++links_;
  // Both links share one number, so when they fail together only the first report counts: lost()
  // raises links_ and the second no longer matches. It is posted because onLost runs inside a
  // hiredis callback, while lost() destroys the link that made the call.
  auto onLost = [this, gen] {
    net::post(io_, [this, gen] {
      if (gen == links_) lost("the connection ended");
    });
  };
  cmd_ = std::make_unique<RedisLink>(io_, at_, onLost);
  sub_ = std::make_unique<RedisLink>(io_, at_, onLost);
  sub_->subscribe(channelOf(node_), [this](const std::string& m) { incoming(m); });
  // Present before the first client comes.
  beaten(redisCall(at_, {"EVALSHA", sha_[kBeatScript], "0", std::to_string(node_),
                         settings_.relayAddress, std::to_string(settings_.nodeTtlMs), "0", radius_}));
  log("relay " + std::to_string(node_) + " on redis " + at_.host + ":" + std::to_string(at_.port));
  beat();
}

RedisRegistry::~RedisRegistry() {
  beat_.cancel();
  retry_.cancel();
  // Gone at once rather than when the presence expires: the others sweep this relay's
  // devices at their next heartbeat.
  try {
    // Tried only while Redis was last known to answer, so that a shutdown does not wait on one
    // that is away. A failure is swallowed because a destructor must not throw.
    if (state_ == State::Up) redisCall(at_, {"DEL", "vivuro:node:" + std::to_string(node_)});
  } catch (const std::exception&) {
  }
}

// The number of the relay and the device's number on it: id 12884901895 is 3 * 2^32 + 7 and
// becomes "3:7". idOf reads it back.
std::string RedisRegistry::member(ClientId id) const {
  return std::to_string(id >> 32) + ":" + std::to_string(id & 0xffffffffu);
}

std::optional<ClientId> RedisRegistry::idOf(const std::string& m) {
  size_t colon = m.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == m.size()) return std::nullopt;
  try {
    unsigned long long node = std::stoull(m.substr(0, colon));
    unsigned long long n = std::stoull(m.substr(colon + 1));
    // Both halves must fit 32 bits, or the shift and the or below would mix them into another
    // device's id.
    if (node > 0xffffffffull || n > 0xffffffffull) return std::nullopt;
    return (static_cast<ClientId>(node) << 32) | n;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

ClientId RedisRegistry::newId() { return (static_cast<ClientId>(node_) << 32) | next_.fetch_add(1); }

// The device has no position yet, so it cannot be paired and Redis does not hear of it until its
// first report.
void RedisRegistry::join(ClientId id) { local_.emplace(id, Presence{}); }

// Drops the call without a word unless the state is Up. done runs only on a reply that is not an
// error, so callers must not count on it. The zero in the call is the number of keys: everything
// is passed as plain arguments.
void RedisRegistry::eval(int script, std::vector<std::string> args,
                         std::function<void(const RedisValue&)> done) {
  if (state_ != State::Up || !cmd_) return;
  std::vector<std::string> call{"EVALSHA", sha_[script], "0"};
  call.insert(call.end(), args.begin(), args.end());
  // args is captured by value because the second attempt has to build the whole call again.
  cmd_->command(call, [this, script, args, done](const RedisValue& v) {
    if (v.kind == RedisValue::Error && v.str.rfind("NOSCRIPT", 0) == 0) {
      // Redis lost its script cache (a restart): send the text once more.
      if (!cmd_) return;
      std::vector<std::string> again{"EVAL", scriptText(script), "0"};
      again.insert(again.end(), args.begin(), args.end());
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
  // Stored whatever the state, since rejoin() later reports devices from here.
  it->second.at = p;
  if (state_ != State::Up) {
    // Only this relay's devices: a pair that moved apart parts, then each looks near.
    if (auto partner = it->second.partner) {
      auto there = local_.find(*partner);
      // The pair stays while the partner's last position is within the radius. A partner without a
      // position counts as out of reach.
      if (there != local_.end() && there->second.at && distanceKm(p, *there->second.at) <= settings_.radiusKm)
        return;
      partHere(id);
      pairHere(*partner);
    }
    return pairHere(id);
  }
  eval(kReportScript, {member(id), num(p.lon), num(geoLat(p.lat)), radius_, std::to_string(node_)},
       [this](const RedisValue& v) { notices(v); });
}

void RedisRegistry::leave(ClientId id) {
  auto it = local_.find(id);
  if (it == local_.end()) return;
  // Copied out because erasing the entry invalidates the iterator. The entry goes first, so that
  // the search for a new partner below cannot find the device that left.
  std::optional<ClientId> was = it->second.partner;
  local_.erase(it);
  if (state_ != State::Up) {
    auto there = was ? local_.find(*was) : local_.end();
    if (there != local_.end()) {
      there->second.partner.reset();
      tell(*was, std::nullopt);
      pairHere(*was);
    }
    return;
  }
  eval(kLeaveScript, {member(id), radius_, std::to_string(node_)},
       [this](const RedisValue& v) { notices(v); });
}

// ownFromSweep: notices of a sweep of this relay's own state in Redis, which is older than
// what this relay knows of its devices; only the ones for other relays' devices count.
void RedisRegistry::notices(const RedisValue& list, bool ownFromSweep) {
  // The list is flat, three strings to a change: "p", "3:7", "5:2" tells device 3:7 that its
  // partner is now 5:2. An incomplete group at the end is ignored, and a reply without items does
  // nothing.
  for (size_t i = 0; i + 2 < list.items.size(); i += 3) {
    const std::string& kind = list.items[i].str;
    auto to = idOf(list.items[i + 1].str), other = idOf(list.items[i + 2].str);
    if (!to || !other || kind.size() != 1) continue;
    if (ownFromSweep && nodeOf(*to) == node_) continue;
    notice(kind[0], *to, *other);
  }
}

// A pairing change for `to`: applied here when it is ours, else sent to its relay.
void RedisRegistry::notice(char kind, ClientId to, ClientId other) {
  if (nodeOf(to) != node_) {
    publish(nodeOf(to), std::string(1, kind) + "|" + member(to) + "|" + member(other), std::nullopt);
    return;
  }
  auto it = local_.find(to);
  if (it == local_.end()) return;
  Presence& l = it->second;
  if (kind == 'p') {
    // The same pairing may be announced more than once; the client hears of it only the first
    // time.
    if (l.partner == other) return;
    // A device that changes partner is first told that it lost the old one, so a client sees the
    // changes in order.
    if (l.partner) tell(to, std::nullopt);
    l.partner = other;
    // A parting counts only when it names the present partner. One that arrives late, about an
    // earlier partner, must not undo a newer pairing.
    tell(to, other);
  } else if (kind == 'u' && l.partner == other) {
    l.partner.reset();
    tell(to, std::nullopt);
  }
}

void RedisRegistry::forward(ClientId from, const std::string& text) {
  auto it = local_.find(from);
  if (it == local_.end() || !it->second.partner) return;
  ClientId to = *it->second.partner;
  if (nodeOf(to) == node_) {
    auto there = local_.find(to);
    // The other side may have been paired anew while this device's notice is still on its way, so
    // both must name each other.
    if (there != local_.end() && there->second.partner == from) deliver(to, text);
    return;
  }
  // The pair is handed on beside the text, so that unheard() can tell the sender if nobody was
  // listening.
  publish(nodeOf(to), "m|" + member(to) + "|" + member(from) + "|" + text, std::make_pair(from, to));
}

// Items for one relay wait for the end of this turn of the loop and go as one PUBLISH:
// "B|" then, for each, its length, "|" and the item.
void RedisRegistry::publish(std::uint32_t node, const std::string& item,
                            std::optional<std::pair<ClientId, ClientId>> message) {
  if (state_ != State::Up) return;
  Outbox& o = outbox_[node];
  if (o.payload.empty()) o.payload = "B|";
  // The length comes first so that an item may itself contain bars: "u|5:2|3:7" has 9 characters
  // and goes as "B|9|u|5:2|3:7".
  o.payload += std::to_string(item.size());
  o.payload += '|';
  o.payload += item;
  if (message) o.messages.push_back(*message);
  // Checked after the item is added, so a batch can exceed the limit by its last item. This sends
  // the batches of all relays; the flush already posted then finds an empty outbox or whatever has
  // been added since.
  if (o.payload.size() >= kBatchBytes) return flush();
  if (!flushing_) {
    flushing_ = true;
    net::post(io_, [this] { flush(); });
  }
}

void RedisRegistry::flush() {
  flushing_ = false;
  if (state_ != State::Up || !cmd_) return outbox_.clear();
  for (auto& [node, o] : outbox_) {
    if (o.payload.empty()) continue;
    auto messages = std::make_shared<std::vector<std::pair<ClientId, ClientId>>>(std::move(o.messages));
    cmd_->command({"PUBLISH", channelOf(node), o.payload}, [this, messages](const RedisValue& v) {
      // Redis answers PUBLISH with the number of receivers. Zero means that the relay no longer
      // listens; a batch of pairing notices alone has no sender to tell.
      if (v.kind == RedisValue::Integer && v.integer == 0 && !messages->empty()) unheard(*messages);
    });
  }
  outbox_.clear();
}

// No relay listened: the senders are told, and their pairs parted in Redis too.
void RedisRegistry::unheard(const std::vector<std::pair<ClientId, ClientId>>& messages) {
  for (auto& [from, to] : messages) {
    auto it = local_.find(from);
    // Pairings may have changed since the message was sent. This also means that several lost
    // messages of one pair tell the sender once, as the first clears the partner.
    if (it == local_.end() || it->second.partner != to) continue;
    it->second.partner.reset();
    tell(from, std::nullopt);
    eval(kPartScript, {member(from), member(to), radius_}, [this](const RedisValue& v) { notices(v); });
  }
}

void RedisRegistry::incoming(const std::string& m) {
  if (m.rfind("B|", 0) != 0) return incomingOne(m);
  size_t at = 2;
  while (at < m.size()) {
    size_t bar = m.find('|', at);
    // One to nine digits, so the length stays below a thousand million and cannot overflow.
    if (bar == std::string::npos || bar == at || bar - at > 9) return;
    size_t len = 0;
    for (size_t i = at; i < bar; ++i) {
      if (m[i] < '0' || m[i] > '9') return;
      len = len * 10 + static_cast<size_t>(m[i] - '0');
    }
    // Compared by subtraction, so a large length cannot wrap around. A batch that does not add up
    // is dropped from here on; the items before it have been handled.
    if (len > m.size() - bar - 1) return;
    incomingOne(m.substr(bar + 1, len));
    // For "B|9|u|5:2|3:7" the bar is at 3, the item starts at 4, and at becomes 13, the end of the
    // text.
    at = bar + 1 + len;
  }
}

// "m|to|from|text", or "p|to|other" / "u|to|other".
void RedisRegistry::incomingOne(const std::string& m) {
  if (m.size() < 2 || m[1] != '|') return;
  size_t a = m.find('|', 2);
  if (a == std::string::npos) return;
  auto to = idOf(m.substr(2, a - 2));
  // Without this check notice() would publish an item for another relay's device once more, and it
  // could travel on between relays.
  if (!to || nodeOf(*to) != node_) return;
  if (m[0] == 'm') {
    // The text is everything after this bar and may contain bars of its own.
    size_t b = m.find('|', a + 1);
    if (b == std::string::npos) return;
    auto from = idOf(m.substr(a + 1, b - a - 1));
    auto it = local_.find(*to);
    // Only from the partner this relay knows: a message sent before a parting is dropped
    // (its sender has been told of the parting).
    if (from && it != local_.end() && it->second.partner == *from) deliver(*to, m.substr(b + 1));
    return;
  }
  if (auto other = idOf(m.substr(a + 1))) notice(m[0], *to, *other);
}

void RedisRegistry::beat() {
  // The timer is set again after each turn, also while Redis is away, when the turn sends nothing.
  // Cancelling it ends the chain.
  beat_.expires_after(std::chrono::milliseconds(settings_.heartbeatMs));
  beat_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;
    if (!beating_ && state_ == State::Up) {
      beating_ = true;
      unsigned gen = links_;
      eval(kBeatScript,
           {std::to_string(node_), settings_.relayAddress, std::to_string(settings_.nodeTtlMs),
            std::to_string(local_.size()), radius_},
           [this, gen](const RedisValue& v) {
             beating_ = false;
             if (gen == links_) beaten(v);
           });
    }
    beat();
  });
}

void RedisRegistry::beaten(const RedisValue& v) {
  // Three parts are expected: a flag that is 1 when the others had dropped this relay, a list of
  // changes for notices(), and the live relays.
  if (v.kind != RedisValue::Array || v.items.size() != 3) return log("redis: odd heartbeat reply");
  bool lost = v.items[0].integer == 1;
  notices(v.items[1]);
  relays_.clear();
  const auto& r = v.items[2].items;
  // Again groups of three, of which the second is the address and the third the load. The list is
  // rebuilt each time, so relays that have gone drop out.
  for (size_t i = 0; i + 2 < r.size(); i += 3)
    relays_.push_back({r[i + 1].str, static_cast<std::size_t>(std::atoll(r[i + 2].str.c_str()))});
  if (lost && !local_.empty()) {
    log("this relay was taken for dead; reporting its devices anew");
    for (auto& [id, l] : local_)
      if (l.at) report(id, *l.at);
  }
}

// Answers from the last heartbeat's list without asking Redis. The result is empty when every
// relay is at its cap, and while Redis is away, because lost() clears the list.
std::string RedisRegistry::relayFor(const Position& p) const {
  return pickRelay(p, settings_.entryCellKm, relays_, settings_.maxClients);
}

// ---- without Redis ------------------------------------------------------------

void RedisRegistry::pairHere(ClientId id) {
  auto it = local_.find(id);
  if (it == local_.end() || it->second.partner || !it->second.at) return;
  auto other = nearestUnpaired(local_, id, settings_.radiusKm);
  if (!other) return;
  // Both sides are recorded before either client is told, so no notice goes out about a pair that
  // is only half made.
  it->second.partner = *other;
  local_.at(*other).partner = id;
  tell(id, *other);
  tell(*other, id);
}

void RedisRegistry::partHere(ClientId id) {
  auto it = local_.find(id);
  if (it == local_.end() || !it->second.partner) return;
  ClientId other = *it->second.partner;
  it->second.partner.reset();
  tell(id, std::nullopt);
  auto there = local_.find(other);
  // The other side is cleared only if it still names this device; it may have another partner by
  // now.
  if (there != local_.end() && there->second.partner == id) {
    there->second.partner.reset();
    tell(other, std::nullopt);
  }
}

void RedisRegistry::lost(const std::string& why) {
  if (state_ == State::Down) return;
  // A failed attempt to reconnect also ends here, from Connecting. The pairs were already sorted
  // out at the first loss, so only a new attempt is due.
  bool wasUp = state_ == State::Up;
  state_ = State::Down;
  links_ += 1;  // whatever the old links still say is not news
  cmd_.reset();
  sub_.reset();
  cmdReady_ = subReady_ = false;
  beating_ = false;
  relays_.clear();
  outbox_.clear();  // the senders among them are told below: their partners were elsewhere
  if (wasUp) {
    log("lost redis at " + at_.host + ":" + std::to_string(at_.port) + " (" + why +
        "); pairing this relay's own devices only until it is back");
    // Pairs within this relay stay. All partnerships with other relays are ended before the next
    // loop pairs anyone, so that each search sees every device that has become free.
    for (auto& [id, l] : local_) {
      if (!l.partner || nodeOf(*l.partner) == node_) continue;
      l.partner.reset();
      tell(id, std::nullopt);
    }
    for (auto& [id, l] : local_) pairHere(id);
  }
  reconnect();
}

void RedisRegistry::reconnect() {
  static thread_local std::minstd_rand chance(
      static_cast<unsigned>(node_ * 2654435761u ^ std::chrono::steady_clock::now().time_since_epoch().count()));
  // Doubles with each attempt up to the cap. With redisRetryMs at 250, the third attempt has
  // attempts_ at 2: 250 * 4 = 1000, and the random factor makes the wait 500 to 1000 ms. The
  // spread keeps relays that lost Redis together from coming back all at once.
  double base = std::min<double>(kMaxRetryMs, settings_.redisRetryMs * std::pow(2.0, std::min(attempts_, 10)));
  double wait = base * (0.5 + 0.5 * std::uniform_real_distribution<double>(0, 1)(chance));
  attempts_ += 1;
  retry_.expires_after(std::chrono::microseconds(static_cast<long long>(wait * 1000)));
  retry_.async_wait([this](boost::system::error_code ec) {
    if (ec || state_ != State::Down) return;
    state_ = State::Connecting;
    unsigned gen = ++links_;
    auto onLost = [this, gen] {
      net::post(io_, [this, gen] {
        if (gen == links_) lost("cannot reach it");
      });
    };
    try {
      cmd_ = std::make_unique<RedisLink>(io_, at_, onLost);
      sub_ = std::make_unique<RedisLink>(io_, at_, onLost);
    } catch (const std::exception&) {
      // The first link may exist when the second fails. The state must be Down again before the
      // next attempt, because the timer's handler acts in no other state.
      cmd_.reset();
      sub_.reset();
      state_ = State::Down;
      return reconnect();
    }
    // Sent on the link directly, as eval() and publish() drop everything until the state is Up.
    cmd_->command({"PING"}, [this, gen](const RedisValue& v) {
      if (gen != links_ || v.kind == RedisValue::Error) return;
      cmdReady_ = true;
      linked();
    });
    sub_->subscribe(channelOf(node_), [this](const std::string& m) { incoming(m); },
                    [this, gen] {
                      if (gen != links_) return;
                      subReady_ = true;
                      linked();
                    });
  });
}

// Both connections answer: only now, with this relay listening on its channel, may the
// others pair with its devices.
void RedisRegistry::linked() {
  // Called by each connection as it becomes ready; the first call finds the other flag unset and
  // the second one goes on.
  if (!cmdReady_ || !subReady_ || state_ != State::Connecting) return;
  rejoin();
}

void RedisRegistry::rejoin() {
  // Set first, because the eval() and report() calls below do nothing in any other state.
  state_ = State::Up;
  attempts_ = 0;
  log("redis at " + at_.host + ":" + std::to_string(at_.port) + " is back; pairing across relays again");
  // A restarted Redis has no scripts: load them ahead of the calls that use them.
  for (int s = 0; s < kScripts; ++s) cmd_->command({"SCRIPT", "LOAD", scriptText(s)});
  eval(kRejoinScript,
       {std::to_string(node_), settings_.relayAddress, std::to_string(settings_.nodeTtlMs),
        std::to_string(local_.size()), radius_},
       [this](const RedisValue& v) { notices(v, true); });
  for (auto& [id, l] : local_) {
    if (!l.at) continue;
    if (!l.partner) {
      report(id, *l.at);
      continue;
    }
    // A pair made here while Redis was away: once, from its smaller side.
    auto other = local_.find(*l.partner);
    // Of the pair 3:4 and 3:9 only 3:4 goes on. Every partner is on this relay here, since lost()
    // ended the other pairs and pairHere() makes only local ones.
    if (id > *l.partner || other == local_.end() || !other->second.at) continue;
    const Position& b = *other->second.at;
    // Both clients already know of this pairing, so the reply is not turned into notices.
    eval(kBindScript,
         {member(id), num(l.at->lon), num(geoLat(l.at->lat)), member(*l.partner), num(b.lon),
          num(geoLat(b.lat)), std::to_string(node_)},
         [](const RedisValue&) {});
  }
}

}  // namespace mixora::relay
