// The relay process: one port serves the entry lookup (GET /<lat>/<lon> answers the
// relay address) and the WebSocket relay ("echo-protocol"). All state lives on the
// one thread that runs the io_context, so nothing is locked.
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <map>
#include <memory>
#include <string>

#include "Registry.h"
#include "Settings.h"

namespace mixora::relay {

class Session;

class Server {
 public:
  Server(boost::asio::io_context& io, Settings settings, std::unique_ptr<Registry> registry);
  ~Server();
  // Binds and starts accepting; the port actually bound (settings port 0 picks one).
  unsigned short start();
  void stop();

  // Used by sessions.
  const Settings& settings() const { return settings_; }
  bool allowedOrigin(const std::string& origin) const;
  ClientId joined(const std::shared_ptr<Session>& s);
  void position(ClientId id, const Position& p);
  // Forwards to the partner only; nothing when there is none.
  void forward(ClientId from, const std::string& text);
  void left(ClientId id);
  std::size_t clients() const { return sessions_.size(); }
  void log(const std::string& line) const;

 private:
  void accept();
  void deliver(const std::vector<Notice>& notices);
  boost::asio::io_context& io_;
  Settings settings_;
  std::unique_ptr<Registry> registry_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::map<ClientId, std::weak_ptr<Session>> sessions_;
  std::size_t open_ = 0;  // sockets held, WebSocket or not
  ClientId next_ = 1;
  friend class Session;
  friend class Peer;
};

}  // namespace mixora::relay
