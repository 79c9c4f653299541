#include "Session.h"

namespace mixora::relay {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

Session::Session(Server& server, tcp::socket socket, std::unique_ptr<Admission::Ticket> ticket)
    : server_(server), ticket_(std::move(ticket)), ws_(std::move(socket)),
      ping_(ws_.get_executor()) {}

void Session::start(http::request<http::empty_body> req) {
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

void Session::send(const std::string& text) {
  if (closed_) return;
  if (out_.size() >= server_.settings().maxQueue) {
    // A client that does not keep up is dropped rather than buffered without end.
    server_.log("queue full, dropping client " + std::to_string(id_));
    return shutdown();
  }
  out_.push_back(text);
  if (!writing_) write();
}

void Session::opened() {
  ticket_->handshakeDone();
  id_ = server_.joined(shared_from_this());
  heard_ = Clock::now();
  tokens_ = server_.settings().rateBurst;
  refilled_ = Clock::now();
  // The query carries the position when the client knew one; 0, 0 means none yet.
  if (initial_ && !(initial_->lat == 0 && initial_->lon == 0)) server_.position(id_, *initial_);
  read();
  tick();
}

void Session::read() {
  auto self = shared_from_this();
  ws_.async_read(buf_, [self](beast::error_code ec, std::size_t) {
    // Input already buffered may still come in after a shutdown; none of it counts.
    if (ec || self->closed_) return self->end();
    self->heard_ = Clock::now();
    if (self->ws_.got_text() && self->allowed())
      self->received(beast::buffers_to_string(self->buf_.data()));
    self->buf_.consume(self->buf_.size());
    self->read();
  });
}

void Session::received(const std::string& text) {
  if (isRelayNotice(text)) return;  // only the relay says who is paired
  if (auto p = parsePositionReport(text)) server_.position(id_, *p);
  else server_.forward(id_, text);
}

// Token bucket: messages beyond the rate are dropped, and a sender that keeps on past
// its rate (more than floodDrops dropped, one forgiven a second) is closed.
bool Session::allowed() {
  const Settings& s = server_.settings();
  auto now = Clock::now();
  double secs = std::chrono::duration<double>(now - refilled_).count();
  refilled_ = now;
  tokens_ = std::min(s.rateBurst, tokens_ + secs * s.ratePerSecond);
  dropped_ = std::max(0.0, dropped_ - secs);
  if (tokens_ >= 1) {
    tokens_ -= 1;
    return true;
  }
  dropped_ += 1;
  if (dropped_ > static_cast<double>(s.floodDrops)) {
    server_.log("flooding, closing client " + std::to_string(id_) + " from " + ticket_->address());
    shutdown();
  }
  return false;
}

void Session::write() {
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

void Session::tick() {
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
void Session::shutdown() {
  if (closed_) return;
  closed_ = true;
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(ws_).socket().close(ec);
}

void Session::end() {
  if (ended_) return;
  ended_ = true;
  closed_ = true;
  ping_.cancel();
  if (id_) server_.left(id_);
}

}  // namespace mixora::relay
