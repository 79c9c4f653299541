// Redis connections on the relay's own io_context: hiredis's asynchronous client driven by
// Asio descriptor waits, so Redis replies arrive on the thread that runs the registry.
#pragma once
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct redisAsyncContext;

namespace mixora::relay {

// A reply, copied out of hiredis.
struct RedisValue {
  enum Kind { Nil, String, Integer, Array, Error } kind = Nil;
  long long integer = 0;
  std::string str;
  std::vector<RedisValue> items;
};

struct RedisAddress {
  std::string host = "127.0.0.1";
  int port = 6379;
};
// "redis://host:port", "redis://host" or "host:port"; throws on anything else.
RedisAddress parseRedisUrl(const std::string& url);

// One blocking command, for start-up only; throws when Redis cannot be reached.
RedisValue redisCall(const RedisAddress& at, const std::vector<std::string>& args);

class RedisLink {
 public:
  using Reply = std::function<void(const RedisValue&)>;
  // Connects at once; onLost is called once if the connection ends.
  RedisLink(boost::asio::io_context& io, const RedisAddress& at, std::function<void()> onLost);
  ~RedisLink();
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  void command(const std::vector<std::string>& args, Reply done = {});
  // Puts this connection into subscriber mode; every message on the channel goes to
  // onMessage, and onSubscribed is called once Redis has confirmed the subscription.
  void subscribe(const std::string& channel, std::function<void(const std::string&)> onMessage,
                 std::function<void()> onSubscribed = {});

 private:
  struct Watch;
  static void lost(const redisAsyncContext* ac, int status);
  boost::asio::io_context& io_;
  redisAsyncContext* ac_ = nullptr;
  std::shared_ptr<Watch> watch_;
  std::function<void()> onLost_;
  std::function<void(const std::string&)> onMessage_;
  std::function<void()> onSubscribed_;
};

}  // namespace mixora::relay
