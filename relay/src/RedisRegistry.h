// Pairing shared by several relay processes through Redis: positions in GEO sets, pairing
// decided by scripts that run atomically, and messages to a partner on another relay
// published on that relay's channel. Each relay keeps a copy of its own clients' partners,
// so a message to a partner costs a share of one PUBLISH (none when the partner is on this
// relay): everything bound for one relay in one turn of the loop goes in one PUBLISH.
//
// Without Redis a relay goes on: its pairs that reach another relay are told "unpaired",
// its own devices pair among themselves, and it tries Redis again with a growing wait.
// Once back it makes its state there anew and its unpaired devices pair with whoever is
// near, on any relay.
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>

#include "EntryMap.h"
#include "RedisLink.h"
#include "Registry.h"
#include "Settings.h"

namespace mixora::relay {

class RedisRegistry : public Registry {
 public:
  // Registers this relay (blocking, once) and starts its heartbeat; throws when Redis cannot
  // be reached at start.
  RedisRegistry(boost::asio::io_context& io, const Settings& settings);
  ~RedisRegistry() override;
  using Registry::join;
  ClientId newId() override;
  void join(ClientId id) override;
  void report(ClientId id, const Position& p) override;
  void forward(ClientId from, const std::string& text) override;
  void leave(ClientId id) override;
  std::string relayFor(const Position& p) const override;
  std::uint32_t node() const { return node_; }
  // Redis is reachable and this relay's state there is current.
  bool up() const { return state_ == State::Up; }

 private:
  enum class State { Up, Down, Connecting };
  // What one PUBLISH to a relay carries, and which of it were messages (for telling their
  // senders when no relay heard them).
  struct Outbox {
    std::string payload;
    std::vector<std::pair<ClientId, ClientId>> messages;  // (from, to)
  };
  std::string member(ClientId id) const;
  static std::optional<ClientId> idOf(const std::string& member);
  static std::uint32_t nodeOf(ClientId id) { return static_cast<std::uint32_t>(id >> 32); }
  void eval(int script, std::vector<std::string> args, std::function<void(const RedisValue&)> done);
  void notices(const RedisValue& list, bool ownFromSweep = false);
  void notice(char kind, ClientId to, ClientId other);
  void publish(std::uint32_t node, const std::string& item, std::optional<std::pair<ClientId, ClientId>> message);
  void flush();
  void unheard(const std::vector<std::pair<ClientId, ClientId>>& messages);
  void incoming(const std::string& message);
  void incomingOne(const std::string& message);
  void beat();
  void beaten(const RedisValue& v);
  // Without Redis.
  void lost(const std::string& why);
  void reconnect();
  void linked();
  void rejoin();
  void pairHere(ClientId id);
  void partHere(ClientId id);

  boost::asio::io_context& io_;
  Settings settings_;
  RedisAddress at_;
  std::uint32_t node_ = 0;
  std::atomic<std::uint32_t> next_{1};
  std::string radius_;
  std::vector<std::string> sha_;  // of the scripts, loaded at start
  std::unique_ptr<RedisLink> cmd_, sub_;
  boost::asio::steady_timer beat_, retry_;
  bool beating_ = false;
  State state_ = State::Up;
  int attempts_ = 0;
  bool cmdReady_ = false, subReady_ = false;
  unsigned links_ = 0;  // counts link generations: a lost old link is not news
  std::unordered_map<ClientId, Presence> local_;
  std::map<std::uint32_t, Outbox> outbox_;
  bool flushing_ = false;
  std::vector<RelayInfo> relays_;
};

}  // namespace mixora::relay
