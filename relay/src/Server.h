// The relay process: one port serves the entry lookup (GET /<lat>/<lon> answers the
// relay address) and the WebSocket relay ("echo-protocol").
//
// Threads: the hub io_context (run by the caller) holds the registry, the pairing state and
// the map of clients, so those need no lock. Clients are served on worker threads, each
// with an io_context of its own; a client's messages go to the hub, and the hub hands each
// delivery to the worker of the client it is for. With one thread the hub serves the
// clients itself.
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Admission.h"
#include "RefusalLog.h"
#include "Registry.h"
#include "Settings.h"

namespace mixora::relay {

class Session;

class Server {
 public:
  Server(boost::asio::io_context& hub, Settings settings, std::unique_ptr<Registry> registry);
  ~Server();
  // Binds, starts the workers and starts accepting; the port actually bound (settings port
  // 0 picks one). On the hub thread or before it runs.
  unsigned short start();
  // Stops accepting and closes every client with a close frame; `done` runs on the hub once
  // all have gone, or after a second at most.
  void stop(std::function<void()> done = {});

  // Used by connections, from any thread.
  const Settings& settings() const { return settings_; }
  Admission& admission() { return *admission_; }
  RefusalLog& refusals() { return refusals_; }
  // host: the Host the request was sent to, for the "{host}" entry (same origin).
  bool allowedOrigin(const std::string& origin, const std::string& host) const;
  bool trustedProxy(const std::string& address) const;
  void log(const std::string& line) const;
  // Answers 503 and closes, on the socket's own thread; counted in the refusal summary.
  void refuse(boost::asio::ip::tcp::socket socket, const std::string& address, const char* why);
  ClientId newId() { return registry_->newId(); }

  // On the hub thread only.
  boost::asio::io_context& hub() { return hub_; }
  std::string relayAddressFor(const Position& p, const std::string& host) const;
  void joined(ClientId id, const std::weak_ptr<Session>& s, std::optional<Position> at);
  void position(ClientId id, const Position& p);
  void forward(ClientId from, const std::string& text);
  void left(ClientId id);
  std::size_t clients() const { return sessions_.size(); }

 private:
  void accept();
  void admit(boost::asio::ip::tcp::socket socket);
  boost::asio::io_context& nextWorker();
  void summarise();
  void waitGone(std::function<void()> done, int ticks);

  boost::asio::io_context& hub_;
  Settings settings_;
  std::unique_ptr<Registry> registry_;
  std::shared_ptr<Admission> admission_;
  RefusalLog refusals_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer summary_, stopping_;
  std::unordered_map<ClientId, std::weak_ptr<Session>> sessions_;
  std::vector<std::unique_ptr<boost::asio::io_context>> workers_;
  std::vector<std::thread> threads_;
  std::size_t next_ = 0;
  bool stopped_ = false;
};

}  // namespace mixora::relay
