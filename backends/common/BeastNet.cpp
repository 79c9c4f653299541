/*
 * Fetches short HTTP answers and runs a WebSocket client on one background thread, while the app
 * sees results only on its own thread. Calls from the app post work to the io_context; results go
 * back as functions in a locked list, which a repeating timer empties on the app's thread. Each
 * request or connection stays alive through the shared pointers its pending handlers hold. The
 * loop must outlive the clients that refer to it.
 */
#include "common/BeastNet.h"

#include "link/WSocket.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Timers.h"

namespace mixora::backend {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {
constexpr auto kTimeout = std::chrono::seconds(10);
constexpr std::size_t kMaxBody = 64 * 1024;  // entry answers and relay messages are short
constexpr double kPollMs = 20;
}  // namespace

bool parseUrl(const std::string& text, Url& out) {
  size_t s = text.find("://");
  if (s == std::string::npos) return false;
  out.scheme = text.substr(0, s);
  size_t hostStart = s + 3;
  size_t end = text.find_first_of("/?", hostStart);
  std::string hostPort = text.substr(hostStart, end == std::string::npos ? std::string::npos : end - hostStart);
  out.target = end == std::string::npos ? "/" : text.substr(end);
  if (out.target[0] == '?') out.target = "/" + out.target;
  out.port = "80";
  // An IPv6 address has colons of its own, so the port is looked for only after the bracket:
  // "[::1]:8080" gives "::1" and "8080".
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string::npos) return false;
    out.host = hostPort.substr(1, close - 1);
    std::string rest = hostPort.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      out.port = rest.substr(1);
    }
  } else {
    size_t colon = hostPort.rfind(':');
    out.host = hostPort.substr(0, colon);
    if (colon != std::string::npos) out.port = hostPort.substr(colon + 1);
  }
  if (out.host.empty() || out.port.empty()) return false;
  for (char c : out.port)
    if (c < '0' || c > '9') return false;
  // A space or line break would break up the request line the target goes into. The cast lets
  // bytes above 127 pass where char is signed.
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

// What the two threads share: m guards arrived, while timer belongs to the app's thread.
struct NetLoop::Impl : std::enable_shared_from_this<NetLoop::Impl> {
  net::io_context io;
  // Without this, run() would return as soon as there was nothing to do, and later posts would
  // never be handled.
  net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
  std::thread thread;
  std::mutex m;
  std::vector<std::function<void()>> arrived;
  int timer = 0;

  // From the I/O thread.
  void toApp(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(m);
    arrived.push_back(std::move(fn));
  }
  // On the app's thread: keep polling while the loop lives.
  void arm() {
    // Every get and connect calls this, so a timer already pending is left alone.
    if (timer && engine::Timers::pending(timer)) return;
    // A weak pointer, so that a waiting timer doesn't keep a destroyed loop alive.
    std::weak_ptr<Impl> self = weak_from_this();
    timer = engine::Timers::after(kPollMs, [self] {
      if (auto s = self.lock()) {
        s->timer = 0;
        s->pump();
        s->arm();
      }
    });
  }
  void pump() {
    // The list is taken under the lock but run outside it: a callback may call get with a bad
    // address, which locks m again in toApp. Anything added meanwhile waits for the next poll.
    std::vector<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> lock(m);
      now.swap(arrived);
    }
    for (auto& fn : now) fn();
  }
};

NetLoop::NetLoop() : impl_(std::make_shared<Impl>()) {
  impl_->thread = std::thread([i = impl_.get()] { i->io.run(); });
}

NetLoop::~NetLoop() {
  // Once join() returns no handler can be running, so the rest can be torn down. stop() is what
  // ends run() without waiting for transfers under way.
  impl_->work.reset();
  impl_->io.stop();
  impl_->thread.join();
  engine::Timers::cancel(impl_->timer);
}

// ---- HTTP -----------------------------------------------------------------------

namespace {

// One GET, from name lookup to answer. Each step starts the next from its handler, and every way
// out goes through finish.
struct Fetch : std::enable_shared_from_this<Fetch> {
  Fetch(NetLoop::Impl& l, std::function<void(bool, std::string)> d)
      : loop(l), resolver(l.io), stream(l.io), done(std::move(d)) {}
  NetLoop::Impl& loop;
  tcp::resolver resolver;
  beast::tcp_stream stream;
  beast::flat_buffer buf;
  http::request<http::empty_body> req;
  std::optional<http::response_parser<http::string_body>> parser;
  std::function<void(bool, std::string)> done;

  void finish(bool ok, std::string body) {
    // The error code is ignored: after a failed lookup or connect there is no connection to shut
    // down, and the other overload would throw.
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    // done is moved away here, so finish may run only once per request.
    loop.toApp([d = std::move(done), ok, body = std::move(body)] { d(ok, body); });
  }
  void start(const Url& u) {
    req = {http::verb::get, u.target, 11};
    req.set(http::field::host, u.host);
    req.set(http::field::user_agent, "mixora");
    auto self = shared_from_this();
    resolver.async_resolve(u.host, u.port, [self](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return self->finish(false, ec.message());
      // Set once, so connecting, sending and reading share the ten seconds; the name lookup before
      // it isn't counted.
      self->stream.expires_after(kTimeout);
      self->stream.async_connect(r, [self](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return self->finish(false, ec2.message());
        http::async_write(self->stream, self->req, [self](beast::error_code ec3, std::size_t) {
          if (ec3) return self->finish(false, ec3.message());
          self->parser.emplace();
          // A longer body makes the read fail, and the caller gets that error instead of a cut-off
          // answer.
          self->parser->body_limit(kMaxBody);
          http::async_read(self->stream, self->buf, *self->parser,
                           [self](beast::error_code ec4, std::size_t) {
                             if (ec4) return self->finish(false, ec4.message());
                             auto res = self->parser->release();
                             // Anything but 200 is a failure, redirects included: the caller gets
                             // "HTTP 302", say.
                             if (res.result() != http::status::ok)
                               return self->finish(false, "HTTP " + std::to_string(res.result_int()));
                             self->finish(true, std::move(res.body()));
                           });
        });
      });
    });
  }
};

}  // namespace

// Call on the app's thread. done comes from a later poll, never from inside this call, even when
// the address is refused.
void BeastHttp::get(const std::string& url, std::function<void(bool, std::string)> done) {
  NetLoop::Impl& loop = loop_.impl();
  loop.arm();
  Url u;
  if (!parseUrl(url, u) || u.scheme != "http") {
    loop.toApp([done, url] { done(false, "unsupported address: " + url); });
    return;
  }
  auto f = std::make_shared<Fetch>(loop, std::move(done));
  net::post(loop.io, [f, u] { f->start(u); });
}

// ---- WebSocket ------------------------------------------------------------------

struct BeastSocket::Conn : std::enable_shared_from_this<BeastSocket::Conn> {
  Conn(NetLoop::Impl& l) : loop(l), resolver(l.io), ws(l.io) {}
  NetLoop::Impl& loop;
  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buf;
  // The front text stays here while it is being sent. Adding at the back of a deque doesn't move
  // it, so the buffer given to the write stays valid.
  std::deque<std::string> out;
  bool open = false, writing = false, ended = false;
  // App thread only.
  bool alive = true;
  Handlers h;

  // Queue an app callback that is dropped once the client is gone.
  void app(std::function<void(Conn&)> fn) {
    // alive is tested when the callback runs, not when it is queued, so it also stops messages
    // already waiting.
    loop.toApp([self = shared_from_this(), fn = std::move(fn)] {
      if (self->alive) fn(*self);
    });
  }
  void end(const std::string& error) {
    // Closing the socket makes a pending read or write fail and come back here; this keeps onClose
    // to one call.
    if (ended) return;
    ended = true;
    open = false;
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().close(ec);
    app([error](Conn& c) {
      if (!error.empty() && c.h.onError) c.h.onError(error);
      if (c.h.onClose) c.h.onClose();
    });
  }
  void start(const Url& u, const std::string& origin, const std::string& protocol) {
    auto self = shared_from_this();
    resolver.async_resolve(u.host, u.port, [self, u, origin, protocol](beast::error_code ec,
                                                                         tcp::resolver::results_type r) {
      if (ec) return self->end(ec.message());
      beast::get_lowest_layer(self->ws).expires_after(kTimeout);
      beast::get_lowest_layer(self->ws).async_connect(
          r, [self, u, origin, protocol](beast::error_code ec2, const tcp::endpoint&) {
            if (ec2) return self->end(ec2.message());
            // Must be set before the handshake, whose request carries these headers.
            self->ws.set_option(websocket::stream_base::decorator(
                [origin, protocol](websocket::request_type& req) {
                  req.set(http::field::origin, origin);
                  req.set(http::field::sec_websocket_protocol, protocol);
                  req.set(http::field::user_agent, "mixora");
                }));
            self->ws.read_message_max(kMaxBody);
            self->ws.async_handshake(u.host + ":" + u.port, u.target, [self](beast::error_code ec3) {
              if (ec3) return self->end("handshake: " + ec3.message());
              // The connect deadline would otherwise cut off a working connection after ten
              // seconds; the WebSocket's own timeouts take over.
              beast::get_lowest_layer(self->ws).expires_never();
              self->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
              self->open = true;
              self->app([](Conn& c) {
                if (c.h.onOpen) c.h.onOpen();
              });
              self->read();
              // Texts sent before the handshake finished were only queued, since write() does
              // nothing until open is set.
              if (!self->out.empty()) self->write();
            });
          });
    });
  }
  void read() {
    auto self = shared_from_this();
    ws.async_read(buf, [self](beast::error_code ec, std::size_t n) {
      if (ec == websocket::error::closed) return self->end("");
      if (ec) return self->end(ec.message());
      if (self->ws.got_text()) {
        std::string text = beast::buffers_to_string(self->buf.data());
        self->app([text](Conn& c) {
          if (c.h.onMessage) c.h.onMessage(text);
        });
      } else {
        self->loop.toApp([n] { platform::log("Got binary message of length " + std::to_string(n)); });
      }
      // The next read appends to buf, so a message left in it would be delivered again with the
      // next one.
      self->buf.consume(self->buf.size());
      self->read();
    });
  }
  void write() {
    // The stream allows one write at a time. A text queued during a write is picked up when that
    // write completes.
    if (writing || !open || out.empty()) return;
    writing = true;
    ws.text(true);
    auto self = shared_from_this();
    ws.async_write(net::buffer(out.front()), [self](beast::error_code ec, std::size_t) {
      self->writing = false;
      if (ec) return self->end(ec.message());
      self->out.pop_front();
      self->write();
    });
  }
  void close() {
    if (ended) return;
    // Before the handshake completes there is no WebSocket session to close politely, so the
    // socket is just dropped.
    if (!open) return end("");
    auto self = shared_from_this();
    ws.async_close(websocket::close_code::normal, [self](beast::error_code) { self->end(""); });
  }
};

void BeastSocket::connect(const std::string& url, const std::string& origin,
                          const std::string& protocol, Handlers handlers) {
  NetLoop::Impl& loop = loop_.impl();
  loop.arm();
  // Silences the earlier connection, so its late events can't be taken for the new one's.
  if (conn_) conn_->alive = false;
  conn_ = std::make_shared<Conn>(loop);
  conn_->h = std::move(handlers);
  Url u;
  if (!parseUrl(url, u) || u.scheme != "ws") {
    auto c = conn_;
    net::post(loop.io, [c, url] { c->end("unsupported address: " + url); });
    return;
  }
  auto c = conn_;
  net::post(loop.io, [c, u, origin, protocol] { c->start(u, origin, protocol); });
}

void BeastSocket::send(const std::string& text) {
  if (!conn_) return;
  auto c = conn_;
  net::post(loop_.impl().io, [c, text] {
    if (c->ended) return;
    // A full queue ends the connection rather than losing one text silently. The count includes
    // the text being written.
    if (c->out.size() >= 256) return c->end("send queue full");
    c->out.push_back(text);
    c->write();
  });
}

void BeastSocket::close() {
  if (!conn_) return;
  auto c = conn_;
  net::post(loop_.impl().io, [c] { c->close(); });
}

BeastSocket::~BeastSocket() {
  if (!conn_) return;
  // Cleared before closing, so no handler is called into an owner that is going away.
  conn_->alive = false;
  close();
}

void RelayNet::install(platform::Platform& pf, const std::string& entryUrl) {
  WSocket::entryURL = entryUrl;
  // With no entry address the platform keeps whatever http and socket it had.
  if (entryUrl.empty()) return;
  loop_ = std::make_unique<NetLoop>();
  http_ = std::make_unique<BeastHttp>(*loop_);
  socket_ = std::make_unique<BeastSocket>(*loop_);
  // The platform gets plain pointers; this object keeps ownership and must outlast their use.
  pf.http = http_.get();
  pf.socket = socket_.get();
}

}  // namespace mixora::backend
