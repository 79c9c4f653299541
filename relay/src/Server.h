// The relay process: one port serves the entry lookup (GET /<lat>/<lon> answers the
// relay address) and the WebSocket relay ("echo-protocol"). All state lives on the
// one thread that runs the io_context, so nothing is locked.
#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <unordered_map>
#include <memory>
#include <string>

#include "Admission.h"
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

  // Used by connections.
  const Settings& settings() const { return settings_; }
  Admission& admission() { return *admission_; }
  // host: the Host the request was sent to, for the "{host}" entry (same origin).
  bool allowedOrigin(const std::string& origin, const std::string& host) const;
  bool trustedProxy(const std::string& address) const;
  // The entry lookup's answer for a device at p reached through host.
  std::string relayAddressFor(const Position& p, const std::string& host) const;
  ClientId joined(const std::shared_ptr<Session>& s);
  void position(ClientId id, const Position& p);
  void forward(ClientId from, const std::string& text);
  void left(ClientId id);
  std::size_t clients() const { return sessions_.size(); }
  // Answers 503 and closes; one log line.
  void refuse(boost::asio::ip::tcp::socket socket, const std::string& address, const char* why);
  void log(const std::string& line) const;

 private:
  void accept();
  void admit(boost::asio::ip::tcp::socket socket);
  boost::asio::io_context& io_;
  Settings settings_;
  std::unique_ptr<Registry> registry_;
  std::shared_ptr<Admission> admission_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::unordered_map<ClientId, std::weak_ptr<Session>> sessions_;
};

}  // namespace mixora::relay
