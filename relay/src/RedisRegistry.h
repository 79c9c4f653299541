// Pairing shared by several relay processes through Redis: positions in GEO sets, pairing
// decided by scripts that run atomically, and messages to a partner on another relay
// published on that relay's channel. Each relay keeps a copy of its own clients' partners,
// so a message to a partner costs one PUBLISH (none when the partner is on this relay).
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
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
  // be reached. Losing Redis later ends io.run() with an exception.
  RedisRegistry(boost::asio::io_context& io, const Settings& settings);
  ~RedisRegistry() override;
  ClientId join() override;
  void report(ClientId id, const Position& p) override;
  void forward(ClientId from, const std::string& text) override;
  void leave(ClientId id) override;
  std::string relayFor(const Position& p) const override;
  std::uint32_t node() const { return node_; }

 private:
  struct Local {
    std::optional<ClientId> partner;
    std::optional<Position> at;
  };
  std::string member(ClientId id) const;
  static std::optional<ClientId> idOf(const std::string& member);
  static std::uint32_t nodeOf(ClientId id) { return static_cast<std::uint32_t>(id >> 32); }
  void eval(int script, std::vector<std::string> args, std::function<void(const RedisValue&)> done);
  void notices(const RedisValue& list);
  void notice(char kind, ClientId to, ClientId other);
  void incoming(const std::string& message);
  void beat();
  void beaten(const RedisValue& v);
  void fail(const std::string& why);

  boost::asio::io_context& io_;
  Settings settings_;
  RedisAddress at_;
  std::uint32_t node_ = 0;
  std::uint32_t next_ = 1;
  std::string radius_;
  std::vector<std::string> sha_;  // of the scripts, loaded at start
  std::unique_ptr<RedisLink> cmd_, sub_;
  boost::asio::steady_timer beat_;
  bool beating_ = false;
  std::unordered_map<ClientId, Local> local_;
  std::vector<RelayInfo> relays_;
};

}  // namespace mixora::relay
