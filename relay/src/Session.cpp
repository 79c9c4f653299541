#include "Session.h"

#include <boost/asio/post.hpp>

namespace mixora::relay {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
// A client that does not answer our close frame within this is cut off.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);
}  // namespace

Session::Session(Server& server, tcp::socket socket, std::unique_ptr<Admission::Ticket> ticket)
    : server_(server), ticket_(std::move(ticket)), ws_(std::move(socket)),
      ping_(ws_.get_executor()) {}

// What goes to the hub holds no client: a client belongs to its worker, and must never be
// let go on the hub's thread, which may outlive the workers.
template <class F>
void Session::onHub(F f) {
  net::post(server_.hub(), std::move(f));
}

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
  // Pings and pongs count towards the rate like any message: a ping costs us a pong.
  ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
    heard_ = Clock::now();
    if (kind != websocket::frame_type::close) allowed();
  });
  initial_ = parseQuery(std::string(req.target()));
  // Made room for a newcomer while still in its upgrade: cut without a word, as the HTTP
  // request would have been.
  std::weak_ptr<Session> weak = self;
  ticket_->onEvict([weak, ex = ws_.get_executor()] {
    net::post(ex, [weak] {
      if (auto s = weak.lock()) s->cut();
    });
  });
  ws_.async_accept(req, [self](beast::error_code ec) {
    if (ec || self->cut_) return self->end();
    self->opened();
  });
}

void Session::post(const std::string& text) {
  net::post(ws_.get_executor(), [self = shared_from_this(), text] { self->send(text); });
}

void Session::postClose(std::uint16_t code, const std::string& reason) {
  net::post(ws_.get_executor(), [self = shared_from_this(), code, reason] { self->close(code, reason); });
}

void Session::postPartner(ClientId id, std::weak_ptr<Session> partner) {
  net::post(ws_.get_executor(), [self = shared_from_this(), id, partner = std::move(partner)] {
    self->partnerId_ = id;
    self->partner_ = partner;
  });
}

// A message from a client this one does not (yet, or any more) know as its partner goes
// the long way, through the hub, which knows: it is delivered there if they are paired,
// and dropped if they have parted (its sender has been told).
void Session::postFrom(ClientId from, const std::string& text) {
  net::post(ws_.get_executor(), [self = shared_from_this(), from, text] {
    if (from == self->partnerId_) return self->send(text);
    self->onHub([srv = &self->server_, from, text] { srv->forward(from, text); });
  });
}

void Session::send(const std::string& text) {
  if (closing_ || ended_) return;
  if (out_.size() >= server_.settings().maxQueue) {
    // A client that does not keep up is dropped rather than buffered without end.
    server_.log("queue full, dropping client " + std::to_string(id_));
    return close(websocket::close_code::try_again_later, "not keeping up");
  }
  out_.push_back(text);
  if (!writing_) write();
}

void Session::opened() {
  ticket_->handshakeDone();
  id_ = server_.newId();
  heard_ = Clock::now();
  tokens_ = server_.settings().rateBurst;
  refilled_ = Clock::now();
  // The query carries the position when the client knew one; 0, 0 means none yet.
  std::optional<Position> at;
  if (initial_ && !(initial_->lat == 0 && initial_->lon == 0)) at = initial_;
  onHub([srv = &server_, weak = weak_from_this(), id = id_, at] { srv->joined(id, weak, at); });
  read();
  tick();
}

void Session::read() {
  auto self = shared_from_this();
  ws_.async_read(buf_, [self](beast::error_code ec, std::size_t) {
    if (ec) return self->end();
    self->heard_ = Clock::now();
    // While closing, what comes in is read only to see the client's close frame.
    bool take = !self->closing_ && self->allowed() && self->ws_.got_text();
    if (take) self->received(beast::buffers_to_string(self->buf_.data()));
    self->buf_.consume(self->buf_.size());
    self->read();
  });
}

void Session::received(const std::string& text) {
  if (isRelayNotice(text)) return;  // only the relay says who is paired
  auto p = parsePositionReport(text);
  if (!p && partnerId_) {
    if (auto partner = partner_.lock()) return partner->postFrom(id_, text);
  }
  onHub([srv = &server_, id = id_, p, text] {
    if (p) srv->position(id, *p);
    else srv->forward(id, text);
  });
}

// Token bucket: frames beyond the rate are dropped, and a sender that keeps on past
// its rate (more than floodDrops dropped, one forgiven a second) is closed.
bool Session::allowed() {
  if (closing_) return false;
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
    close(websocket::close_code::policy_error, "flooding");
  }
  return false;
}

void Session::write() {
  if (writing_ || out_.empty()) return;
  writing_ = true;
  ws_.text(true);
  auto self = shared_from_this();
  ws_.async_write(net::buffer(out_.front()), [self](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (ec) return self->cut();
    if (!self->out_.empty()) self->out_.pop_front();
    if (self->closing_) return self->closeNow();
    self->write();
  });
}

void Session::tick() {
  const Settings& s = server_.settings();
  int step = std::min(s.pingMs, s.silentMs);
  ping_.expires_after(std::chrono::milliseconds(std::max(10, step / 4)));
  auto self = shared_from_this();
  ping_.async_wait([self](beast::error_code ec) {
    if (ec || self->ended_ || self->closing_) return;
    const Settings& st = self->server_.settings();
    auto now = Clock::now();
    if (now - self->heard_ > std::chrono::milliseconds(st.silentMs)) {
      self->server_.log("silent, dropping client " + std::to_string(self->id_));
      return self->close(websocket::close_code::going_away, "silent too long");
    }
    if (now - self->pinged_ >= std::chrono::milliseconds(st.pingMs) && !self->pinging_ &&
        !self->writing_) {
      self->pinged_ = now;
      self->pinging_ = true;
      self->ws_.async_ping({}, [self](beast::error_code) {
        self->pinging_ = false;
        if (self->closing_) self->closeNow();
      });
    }
    self->tick();
  });
}

void Session::close(std::uint16_t code, const std::string& reason) {
  if (closing_ || ended_) return;
  closing_ = true;
  closeCode_ = code;
  closeReason_ = reason;
  // What waits is dropped; the one being written stays until its write is done.
  out_.erase(out_.begin() + (writing_ && !out_.empty() ? 1 : 0), out_.end());
  // The keepalive timer now holds the deadline for the client's answer.
  ping_.cancel();
  ping_.expires_after(kCloseWait);
  ping_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->cut();
  });
  closeNow();
}

// The close frame goes once nothing else is being written (a write or ping under way
// finishes first; the stream allows one of each at a time).
void Session::closeNow() {
  if (closeSent_ || ended_ || writing_ || pinging_) return;
  closeSent_ = true;
  ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(closeCode_), closeReason_),
                  [self = shared_from_this()](beast::error_code) { self->cut(); });
}

// Closes the socket at once; the pending read ends and calls end().
void Session::cut() {
  if (cut_) return;
  cut_ = true;
  closing_ = true;
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(ws_).socket().close(ec);
}

void Session::end() {
  if (ended_) return;
  ended_ = true;
  closing_ = true;
  cut();
  ping_.cancel();
  if (id_) onHub([srv = &server_, id = id_] { srv->left(id); });
}

}  // namespace mixora::relay
