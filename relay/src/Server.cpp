/*
 * Accepts connections on the hub, asks admission about each, and hands the socket to its worker to
 * be served or refused. Sessions then post joined, position, forward and left back to the hub,
 * where the id map and the registry change together. The registry answers through two callbacks
 * set in the constructor, which look the client up in that map and post to its session. The map
 * holds weak pointers, so it keeps no client alive. Shutdown closes the acceptor, posts a close to
 * the clients and polls until the map is empty or time runs out.
 */
#include "Server.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <iostream>
#include <mutex>

#include "Http.h"
#include "Session.h"

namespace mixora::relay {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// A configured count is taken as it is; only the automatic one is held to 1 to 8.
// hardware_concurrency may return 0 when it cannot tell, which gives 1, and 12 cores give 8.
unsigned threadCount(const Settings& s) {
  if (s.threads) return s.threads;
  unsigned cores = std::thread::hardware_concurrency();
  return std::max(1u, std::min(8u, cores));
}

std::mutex logLock;

}  // namespace

Server::Server(net::io_context& hub, Settings settings, std::unique_ptr<Registry> registry)
    : hub_(hub), settings_(std::move(settings)), registry_(std::move(registry)),
      admission_(std::make_shared<Admission>(settings_)),
      refusals_([this](const std::string& line) { log(line); },
                std::chrono::milliseconds(settings_.refusalSummaryMs)),
      acceptor_(hub), summary_(hub), stopping_(hub) {
  // Both callbacks capture this, so the destructor takes them back first. A client that has left
  // the map, or whose session is already gone, is skipped.
  registry_->onDeliver([this](ClientId to, const std::string& text) {
    auto it = sessions_.find(to);
    if (it == sessions_.end()) return;
    if (auto s = it->second.lock()) s->post(text);
  });
  // A partner on this process is reached straight from the sender's thread.
  registry_->onPartner([this](ClientId id, std::optional<ClientId> partner) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    auto s = it->second.lock();
    if (!s) return;
    // A partner missing from the map is served by another process or has gone. The session then
    // gets id 0 and sends its messages through the hub instead of straight across.
    auto there = partner ? sessions_.find(*partner) : sessions_.end();
    if (there == sessions_.end()) s->postPartner(0, {});
    else s->postPartner(*partner, there->second);
  });
}

Server::~Server() {
  registry_->onDeliver(nullptr);
  registry_->onPartner(nullptr);
  // Every worker is stopped and joined before any io_context is destroyed, so no handler is
  // running when the pending ones are discarded.
  for (auto& w : workers_) w->stop();
  for (auto& t : threads_) t.join();
  // The workers' clients go with their io_contexts, before the registry they point into.
  workers_.clear();
}

unsigned short Server::start() {
  tcp::endpoint at(net::ip::make_address(settings_.listen), settings_.port);
  acceptor_.open(at.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(at);
  acceptor_.listen(net::socket_base::max_listen_connections);
  unsigned n = threadCount(settings_);
  // With a count of 1 no worker is made, and nextWorker falls back to the hub.
  if (n > 1) {
    for (unsigned i = 0; i < n; ++i) workers_.push_back(std::make_unique<net::io_context>(1));
    for (auto& w : workers_)
      threads_.emplace_back([io = w.get()] {
        // Without the guard run() would return at once, as no socket belongs to this io_context
        // yet.
        auto work = net::make_work_guard(*io);
        io->run();
      });
  }
  accept();
  summarise();
  return acceptor_.local_endpoint().port();
}

// Round robin, one step per accept: with three workers the sockets go to 0, 1, 2, 0 and so on.
net::io_context& Server::nextWorker() {
  if (workers_.empty()) return hub_;
  return *workers_[next_++ % workers_.size()];
}

void Server::accept() {
  // The new socket is bound to the chosen worker's io_context, while this handler runs on the hub,
  // where the acceptor lives.
  acceptor_.async_accept(nextWorker(), [this](boost::system::error_code ec, tcp::socket socket) {
    // Closing the acceptor ends the loop here. Another error loses only that one connection, and
    // accepting goes on.
    if (ec == net::error::operation_aborted || stopped_) return;
    if (!ec) admit(std::move(socket));
    accept();
  });
}

void Server::admit(tcp::socket socket) {
  boost::system::error_code ec;
  auto from = socket.remote_endpoint(ec);
  // The peer may have hung up already; returning destroys the socket, which closes it.
  if (ec) return;
  std::string address = from.address().to_string();
  bool proxy = trustedProxy(address);
  const char* why = nullptr;
  auto ticket = admission_->admit(address, proxy, why);
  if (!ticket) return refuse(std::move(socket), address, why);
  // Messages are small and each is wanted at once: no coalescing delay.
  socket.set_option(tcp::no_delay(true), ec);
  auto ex = socket.get_executor();
  // From here on the socket and its ticket are used on the worker's thread only. The shared
  // pointers let the handler be copied although both are move-only.
  net::post(ex, [this, s = std::make_shared<tcp::socket>(std::move(socket)),
                 t = std::make_shared<std::unique_ptr<Admission::Ticket>>(std::move(ticket))]() mutable {
    startPeer(*this, std::move(*s), std::move(*t));
  });
}

void Server::refuse(tcp::socket socket, const std::string& address, const char* why) {
  refusals_.note(address, why);
  auto ex = socket.get_executor();
  net::post(ex, [this, s = std::make_shared<tcp::socket>(std::move(socket))] {
    startRefusal(*this, std::move(*s));
  });
}

void Server::summarise() {
  // Checks four times per summary period, but no faster than every 10 ms: 10000 gives 2500 ms.
  // Cancelling the timer ends the cycle.
  summary_.expires_after(std::chrono::milliseconds(std::max(10, settings_.refusalSummaryMs / 4)));
  summary_.async_wait([this](boost::system::error_code ec) {
    if (ec) return;
    refusals_.flush();
    summarise();
  });
}

void Server::stop(std::function<void()> done) {
  stopped_ = true;
  boost::system::error_code ec;
  acceptor_.close(ec);
  summary_.cancel();
  refusals_.flush(RefusalLog::Clock::now() + std::chrono::hours(1));
  for (auto& [id, weak] : sessions_)
    if (auto s = weak.lock()) s->postClose(1001, "relay going away");
  // 100 ticks of 10 ms make the one second limit. The map shrinks meanwhile as ending sessions
  // post left() to the hub, so the hub must keep running.
  waitGone(std::move(done), 100);
}

void Server::waitGone(std::function<void()> done, int ticks) {
  // With no clients, done runs inside the call to stop() itself.
  if (sessions_.empty() || ticks <= 0) {
    if (done) done();
    return;
  }
  stopping_.expires_after(std::chrono::milliseconds(10));
  stopping_.async_wait([this, done = std::move(done), ticks](boost::system::error_code ec) mutable {
    if (ec) return;
    waitGone(std::move(done), ticks - 1);
  });
}

// Entries are compared as exact text, so "*" is no wildcard: it matches only an Origin that is
// literally "*". For "{host}", what follows "://" must equal the Host, port included; with "http"
// the scheme ends at 4 and the comparison starts at 7.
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

std::string Server::relayAddressFor(const Position& p, const std::string& host) const {
  std::string a = registry_->relayFor(p);
  if (a.empty()) a = settings_.relayAddress;
  // Only the first "{host}" is replaced, 6 being its length: "{host}/vivuro/" asked for through
  // "h:80" becomes "h:80/vivuro/". Without a Host there is no address to give, hence the empty
  // answer.
  size_t at = a.find("{host}");
  if (at == std::string::npos) return a;
  if (host.empty()) return "";
  return a.replace(at, 6, host);
}

void Server::joined(ClientId id, const std::weak_ptr<Session>& s, std::optional<Position> at) {
  // An upgrade can finish after stop() has walked the map. Such a client is closed without being
  // entered, so its later left() erases nothing and never reaches the registry.
  if (stopped_) {
    if (auto live = s.lock()) live->postClose(1001, "relay going away");
    return;
  }
  // The map entry comes first: joining or reporting may pair the client, and a notice for an id
  // not in the map is dropped.
  sessions_[id] = s;
  registry_->join(id);
  if (at) registry_->report(id, *at);
}

void Server::position(ClientId id, const Position& p) { registry_->report(id, p); }

void Server::forward(ClientId from, const std::string& text) { registry_->forward(from, text); }

void Server::left(ClientId id) {
  if (sessions_.erase(id)) registry_->leave(id);
}

void Server::log(const std::string& line) const {
  // Hub and workers log at the same time; the lock keeps their lines whole.
  std::lock_guard<std::mutex> lock(logLock);
  std::clog << "vivuro-relay: " << line << std::endl;
}

}  // namespace mixora::relay
