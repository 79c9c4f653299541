// HTTP GET and a WebSocket client for desktop and headless. The I/O runs on a
// background thread; every callback is handed back to the app's thread through a poll
// on the app's timers, so the lab sees network events between frames only.
#pragma once
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace mixora::backend {

class NetLoop {
 public:
  NetLoop();
  ~NetLoop();
  NetLoop(const NetLoop&) = delete;
  NetLoop& operator=(const NetLoop&) = delete;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

// Plain "http://host[:port]/path" only.
class BeastHttp : public platform::Http {
 public:
  explicit BeastHttp(NetLoop& loop) : loop_(loop) {}
  void get(const std::string& url, std::function<void(bool ok, std::string body)> done) override;

 private:
  NetLoop& loop_;
};

// Plain "ws://host[:port][/path][?query]" only. Error reasons start with "handshake"
// for a refused or failed handshake; other failures are input/output errors.
class BeastSocket : public platform::WebSocketClient {
 public:
  explicit BeastSocket(NetLoop& loop) : loop_(loop) {}
  ~BeastSocket() override;
  void connect(const std::string& url, const std::string& origin, const std::string& protocol,
               Handlers handlers) override;
  void send(const std::string& text) override;
  void close() override;
  struct Conn;

 private:
  NetLoop& loop_;
  std::shared_ptr<Conn> conn_;
};

// The network of a backend that talks to the relay: made only when an entry service
// is set, and put into the platform then; without one the lab has no network.
class RelayNet {
 public:
  void install(platform::Platform& pf, const std::string& entryUrl);

 private:
  std::unique_ptr<NetLoop> loop_;
  std::unique_ptr<BeastHttp> http_;
  std::unique_ptr<BeastSocket> socket_;
};

// Splits "scheme://host[:port][target]"; false for anything else.
struct Url {
  std::string scheme, host, port, target;
};
bool parseUrl(const std::string& text, Url& out);

}  // namespace mixora::backend
