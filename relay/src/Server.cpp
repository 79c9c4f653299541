#include "Server.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <iostream>

namespace mixora::relay {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// One relay client after its WebSocket handshake.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Server& server, tcp::socket socket)
      : server_(server), ws_(std::move(socket)), ping_(ws_.get_executor()) {}

  void start(http::request<http::empty_body> req) {
    auto self = shared_from_this();
    const Settings& s = server_.settings();
    ws_.read_message_max(s.maxMessageBytes);
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::milliseconds(s.handshakeMs);
    t.idle_timeout = websocket::stream_base::none();  // our own ping and silence rules
    t.keep_alive_pings = false;
    ws_.set_option(t);
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
      res.set(http::field::sec_websocket_protocol, "echo-protocol");
      res.set(http::field::server, "vivuro-relay");
    }));
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { heard_ = Clock::now(); });
    initial_ = parseQuery(std::string(req.target()));
    ws_.async_accept(req, [self](beast::error_code ec) {
      if (ec) return self->end();
      self->opened();
    });
  }

  void send(const std::string& text) {
    if (closed_) return;
    if (out_.size() >= server_.settings().maxQueue) {
      // A client that does not keep up is dropped rather than buffered without end.
      server_.log("queue full, dropping client " + std::to_string(id_));
      return shutdown();
    }
    out_.push_back(text);
    if (!writing_) write();
  }

 private:
  void opened() {
    id_ = server_.joined(shared_from_this());
    heard_ = Clock::now();
    tokens_ = server_.settings().rateBurst;
    refilled_ = Clock::now();
    // The query carries the position when the client knew one; 0, 0 means none yet.
    if (initial_ && !(initial_->lat == 0 && initial_->lon == 0)) server_.position(id_, *initial_);
    read();
    tick();
  }

  void read() {
    auto self = shared_from_this();
    ws_.async_read(buf_, [self](beast::error_code ec, std::size_t) {
      if (ec) return self->end();
      self->heard_ = Clock::now();
      if (self->ws_.got_text() && self->allowed()) {
        std::string text = beast::buffers_to_string(self->buf_.data());
        if (auto p = parsePositionReport(text)) self->server_.position(self->id_, *p);
        else self->server_.forward(self->id_, text);
      }
      self->buf_.consume(self->buf_.size());
      self->read();
    });
  }

  // Token bucket: messages beyond the rate are dropped.
  bool allowed() {
    const Settings& s = server_.settings();
    auto now = Clock::now();
    double secs = std::chrono::duration<double>(now - refilled_).count();
    refilled_ = now;
    tokens_ = std::min(s.rateBurst, tokens_ + secs * s.ratePerSecond);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

  void write() {
    writing_ = true;
    ws_.text(true);
    auto self = shared_from_this();
    ws_.async_write(net::buffer(out_.front()), [self](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (ec) return self->end();
      self->out_.pop_front();
      if (!self->out_.empty() && !self->closed_) self->write();
    });
  }

  void tick() {
    const Settings& s = server_.settings();
    int step = std::min(s.pingMs, s.silentMs);
    ping_.expires_after(std::chrono::milliseconds(std::max(10, step / 4)));
    auto self = shared_from_this();
    ping_.async_wait([self](beast::error_code ec) {
      if (ec || self->closed_) return;
      const Settings& st = self->server_.settings();
      auto now = Clock::now();
      if (now - self->heard_ > std::chrono::milliseconds(st.silentMs)) {
        self->server_.log("silent, dropping client " + std::to_string(self->id_));
        return self->shutdown();
      }
      if (now - self->pinged_ >= std::chrono::milliseconds(st.pingMs) && !self->pinging_ &&
          !self->writing_) {
        self->pinged_ = now;
        self->pinging_ = true;
        self->ws_.async_ping({}, [self](beast::error_code) { self->pinging_ = false; });
      }
      self->tick();
    });
  }

  // Closes the socket at once; the pending read ends and calls end().
  void shutdown() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  void end() {
    if (ended_) return;
    ended_ = true;
    closed_ = true;
    ping_.cancel();
    if (id_) server_.left(id_);
    else server_.open_ -= 1;
  }

  Server& server_;
  websocket::stream<beast::tcp_stream> ws_;
  net::steady_timer ping_;
  beast::flat_buffer buf_;
  std::deque<std::string> out_;
  std::optional<Position> initial_;
  ClientId id_ = 0;
  bool writing_ = false, pinging_ = false, closed_ = false, ended_ = false;
  double tokens_ = 0;
  Clock::time_point heard_, refilled_, pinged_ = Clock::now();
};

// A fresh connection: one HTTP request, either the entry lookup or an upgrade.
class Peer : public std::enable_shared_from_this<Peer> {
 public:
  Peer(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

  void start() {
    parser_.emplace();
    parser_->header_limit(4096);
    parser_->body_limit(0);
    stream_.expires_after(std::chrono::milliseconds(server_.settings().handshakeMs));
    auto self = shared_from_this();
    http::async_read(stream_, buf_, *parser_, [self](beast::error_code ec, std::size_t) {
      if (ec) return self->done();
      self->handle(self->parser_->release());
    });
  }

 private:
  void handle(http::request<http::empty_body> req) {
    if (websocket::is_upgrade(req)) {
      std::string origin(req[http::field::origin]);
      if (!server_.allowedOrigin(origin)) {
        server_.log("origin refused: " + origin);
        return respond(http::status::forbidden, "origin not allowed\n", req.version());
      }
      if (!offersProtocol(std::string(req[http::field::sec_websocket_protocol])))
        return respond(http::status::bad_request, "sub-protocol echo-protocol required\n",
                       req.version());
      stream_.expires_never();
      auto s = std::make_shared<Session>(server_, stream_.release_socket());
      s->start(std::move(req));
      return;
    }
    if (req.method() != http::verb::get)
      return respond(http::status::method_not_allowed, "GET only\n", req.version());
    if (!parseEntryPath(std::string(req.target())))
      return respond(http::status::bad_request, "expected /<latitude>/<longitude>\n",
                     req.version());
    respond(http::status::ok, server_.settings().relayAddress, req.version());
  }

  static bool offersProtocol(const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
      size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      std::string item = list.substr(start, end - start);
      size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
      if (a != std::string::npos && item.substr(a, b - a + 1) == "echo-protocol") return true;
      start = end + 1;
    }
    return false;
  }

  void respond(http::status status, const std::string& body, unsigned version) {
    auto res = std::make_shared<http::response<http::string_body>>(status, version);
    res->set(http::field::server, "vivuro-relay");
    res->set(http::field::content_type, "text/plain");
    res->set(http::field::access_control_allow_origin, "*");
    res->keep_alive(false);
    res->body() = body;
    res->prepare_payload();
    auto self = shared_from_this();
    http::async_write(stream_, *res, [self, res](beast::error_code, std::size_t) {
      beast::error_code ec;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      self->done();
    });
  }

  void done() {
    if (finished_) return;
    finished_ = true;
    server_.open_ -= 1;
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  bool finished_ = false;
};

Server::Server(net::io_context& io, Settings settings, std::unique_ptr<Registry> registry)
    : io_(io), settings_(std::move(settings)), registry_(std::move(registry)), acceptor_(io) {}

Server::~Server() = default;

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
  beast::error_code ec;
  acceptor_.close(ec);
}

void Server::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (!ec) {
      if (open_ >= settings_.maxClients) {
        beast::error_code ignore;
        socket.close(ignore);
      } else {
        open_ += 1;
        std::make_shared<Peer>(*this, std::move(socket))->start();
      }
    }
    accept();
  });
}

bool Server::allowedOrigin(const std::string& origin) const {
  if (origin.empty()) return false;
  for (auto& o : settings_.origins)
    if (o == origin) return true;
  return false;
}

ClientId Server::joined(const std::shared_ptr<Session>& s) {
  ClientId id = next_++;
  sessions_[id] = s;
  registry_->join(id);
  return id;
}

void Server::position(ClientId id, const Position& p) { deliver(registry_->report(id, p)); }

void Server::forward(ClientId from, const std::string& text) {
  auto to = registry_->partner(from);
  if (!to) return;
  auto it = sessions_.find(*to);
  if (it == sessions_.end()) return;
  if (auto s = it->second.lock()) s->send(text);
}

void Server::left(ClientId id) {
  sessions_.erase(id);
  open_ -= 1;
  deliver(registry_->leave(id));
}

void Server::deliver(const std::vector<Notice>& notices) {
  for (auto& n : notices) {
    auto it = sessions_.find(n.to);
    if (it == sessions_.end()) continue;
    if (auto s = it->second.lock()) s->send(n.text);
  }
}

void Server::log(const std::string& line) const { std::clog << "vivuro-relay: " << line << '\n'; }

}  // namespace mixora::relay
