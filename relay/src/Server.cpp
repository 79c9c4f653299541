/*
 * Accepts sockets, asks admission about each, and starts either a peer holding a ticket or a
 * refusal. An upgraded session gets its id from the registry and is kept here by weak pointer, so
 * the map does not keep it alive. Positions and messages go to the registry, whose texts come back
 * through the callback set in the constructor.
 */
#include "Server.h"

#include <boost/asio/ip/address.hpp>
#include <iostream>

#include "Http.h"
#include "Session.h"

namespace mixora::relay {

namespace net = boost::asio;
using tcp = net::ip::tcp;

Server::Server(net::io_context& io, Settings settings, std::unique_ptr<Registry> registry)
    : io_(io), settings_(std::move(settings)), registry_(std::move(registry)),
      admission_(std::make_shared<Admission>(settings_)), acceptor_(io) {
  registry_->onDeliver([this](ClientId to, const std::string& text) {
    auto it = sessions_.find(to);
    if (it == sessions_.end()) return;
    if (auto s = it->second.lock()) s->send(text);
  });
}

// The callback captures this, so it is cleared before the members it uses go away.
Server::~Server() { registry_->onDeliver(nullptr); }

unsigned short Server::start() {
  tcp::endpoint at(net::ip::make_address(settings_.listen), settings_.port);
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen();
  accept();
  return acceptor_.local_endpoint().port();
}

void Server::stop() {
  boost::system::error_code ec;
  acceptor_.close(ec);
}

void Server::accept() {
  acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
    // stop() closes the acceptor, which aborts the pending accept, and returning here ends the
    // loop. Sessions already open go on.
    if (ec == net::error::operation_aborted) return;
    if (!ec) admit(std::move(socket));
    accept();
  });
}

void Server::admit(tcp::socket socket) {
  boost::system::error_code ec;
  auto from = socket.remote_endpoint(ec);
  if (ec) return;
  std::string address = from.address().to_string();
  bool proxy = trustedProxy(address);
  if (const char* why = admission_->refusal(address, proxy))
    return refuse(std::move(socket), address, why);
  // Messages are small and each is wanted at once: no coalescing delay.
  socket.set_option(tcp::no_delay(true), ec);
  startPeer(*this, std::move(socket), admission_->admit(address, proxy));
}

void Server::refuse(tcp::socket socket, const std::string& address, const char* why) {
  log("refused " + address + ": " + why);
  startRefusal(*this, std::move(socket));
}

bool Server::allowedOrigin(const std::string& origin, const std::string& host) const {
  if (origin.empty()) return false;
  size_t scheme = origin.find("://");
  for (auto& o : settings_.origins) {
    if (o == origin) return true;
    // A page served from the same host and port as the relay (through a proxy or not).
    if (o == "{host}" && !host.empty() && scheme != std::string::npos &&
        origin.compare(scheme + 3, std::string::npos, host) == 0)
      return true;
  }
  return false;
}

bool Server::trustedProxy(const std::string& address) const {
  for (auto& p : settings_.trustedProxies)
    if (p == address) return true;
  return false;
}

// "{host}/vivuro/" asked for through "a.test" gives "a.test/vivuro/". When the entry needs a host
// and the request has none, the answer is empty.
std::string Server::relayAddressFor(const Position& p, const std::string& host) const {
  std::string a = registry_->relayFor(p);
  if (a.empty()) a = settings_.relayAddress;
  size_t at = a.find("{host}");
  if (at == std::string::npos) return a;
  if (host.empty()) return "";
  return a.replace(at, 6, host);
}

ClientId Server::joined(const std::shared_ptr<Session>& s) {
  ClientId id = registry_->join();
  sessions_[id] = s;
  return id;
}

void Server::position(ClientId id, const Position& p) { registry_->report(id, p); }

void Server::forward(ClientId from, const std::string& text) { registry_->forward(from, text); }

void Server::left(ClientId id) {
  // Out of the map first, so nothing the registry delivers while handling the departure reaches
  // this session.
  sessions_.erase(id);
  registry_->leave(id);
}

void Server::log(const std::string& line) const { std::clog << "vivuro-relay: " << line << '\n'; }

}  // namespace mixora::relay
