/*
 * Serves one HTTP request per connection, or turns a connection away with a 503. An accepted
 * socket is read under a single deadline, then gets a short plain-text answer or, for a WebSocket
 * upgrade, moves with its ticket into a Session. An entry lookup hops to the hub's executor for
 * the relay address and back to the stream's own executor to write it. The objects here have no
 * owner: the handler of the pending operation holds the last shared pointer, so a chain that stops
 * frees the socket and its share of the counts.
 */
#include "Http.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>

#include "Server.h"
#include "Session.h"

namespace mixora::relay {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Sent as it stands, so Content-Length must be kept in step with the body: "busy" and the newline
// make 5 bytes. Being static, it also outlives the asynchronous writes that point into it.
const std::string k503 =
    "HTTP/1.1 503 Service Unavailable\r\nServer: vivuro-relay\r\nContent-Type: text/plain\r\n"
    "Access-Control-Allow-Origin: *\r\nRetry-After: 10\r\nConnection: close\r\n"
    "Content-Length: 5\r\n\r\nbusy\n";

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Looks for an exact, case-sensitive item in a comma-separated list. For "a, echo-protocol" the
// first item ends at 1, the second starts at 2 and is trimmed before the comparison. An empty list
// is one empty item and gives false.
bool offersProtocol(const std::string& list) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (trimmed(list.substr(start, end - start)) == "echo-protocol") return true;
    start = end + 1;
  }
  return false;
}

// Writes the 503, then reads what the client still sends until it closes or the linger
// ends: closing with unread input would reset the connection and lose the answer.
class Refusal : public std::enable_shared_from_this<Refusal> {
 public:
  // Holds the Admission by shared pointer, so that the destructor can still lower the count if the
  // server has gone by then.
  Refusal(Server& server, tcp::socket socket)
      : admission_(server.admission().shared_from_this()), stream_(std::move(socket)),
        linger_(server.settings().refuseLingerMs) {
    admission_->refusingChanged(+1);
  }
  ~Refusal() { admission_->refusingChanged(-1); }
  void start() {
    // Set once and not renewed by later reads, so it bounds the write and the draining together,
    // however steadily the client keeps sending.
    stream_.expires_after(linger_);
    auto self = shared_from_this();
    net::async_write(stream_, net::buffer(k503), [self](beast::error_code ec, std::size_t) {
      if (ec) return;
      beast::error_code ignore;
      // Closing only the sending side tells the client that the answer is complete while its
      // remaining input can still be read.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignore);
      self->drain();
    });
  }

 private:
  void drain() {
    auto self = shared_from_this();
    stream_.async_read_some(net::buffer(sink_), [self](beast::error_code ec, std::size_t) {
      // End of stream, an error or the deadline stops the chain here; the last reference goes with
      // this handler and the destructor gives the count back.
      if (!ec) self->drain();
    });
  }
  std::shared_ptr<Admission> admission_;
  beast::tcp_stream stream_;
  std::chrono::milliseconds linger_;
  char sink_[512];
};

class Peer : public std::enable_shared_from_this<Peer> {
 public:
  Peer(Server& server, tcp::socket socket, std::unique_ptr<Admission::Ticket> ticket)
      : server_(server), ticket_(std::move(ticket)), stream_(std::move(socket)) {}

  void start() {
    // Made room for a newcomer: the request is cut off unanswered, as at the deadline.
    std::weak_ptr<Peer> weak = shared_from_this();
    // The ticket belongs to this Peer and stores this function, so a shared pointer in it would be
    // a cycle that is never freed. The executor is copied in so that the admitting thread need not
    // touch the Peer; cut() runs on the stream's executor.
    ticket_->onEvict([weak, ex = stream_.get_executor()] {
      net::post(ex, [weak] {
        if (auto p = weak.lock()) p->cut();
      });
    });
    parser_.emplace();
    parser_->header_limit(4096);
    // A request that carries a body ends in a read error and so gets no answer.
    parser_->body_limit(0);
    // One deadline for the whole request: a client that sends its header a byte at a time
    // holds a handshake slot no longer than this.
    stream_.expires_after(std::chrono::milliseconds(server_.settings().handshakeMs));
    auto self = shared_from_this();
    http::async_read(stream_, buf_, *parser_, [self](beast::error_code ec, std::size_t) {
      // A read that had already finished when the eviction ran can still arrive here, hence the
      // look at cut_.
      if (ec || self->cut_) return;
      self->handle(self->parser_->release());
    });
  }

 private:
  void cut() {
    // After the handover the socket is no longer this object's, so an eviction posted earlier must
    // leave it alone.
    if (cut_ || handedOver_) return;
    cut_ = true;
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.socket().close(ec);
  }
  void handle(http::request<http::empty_body> req) {
    unsigned v = req.version();
    std::string host(req[http::field::host]);
    // Forwarded headers count only when the connection comes from a trusted proxy; anyone else
    // could write what they like in them. admit() left the proxy's socket uncharged, so the client
    // behind it is charged here.
    if (server_.trustedProxy(ticket_->address())) {
      std::string client = forwardedFor(std::string(req["X-Forwarded-For"]));
      if (!client.empty() && !ticket_->chargeAddress(client)) {
        server_.refusals().note(client + " (through " + ticket_->address() + ")", "too many from this address");
        return respond(http::status::service_unavailable, "busy\n", v);
      }
      std::string fwdHost(req["X-Forwarded-Host"]);
      // Takes the first name in the list, unlike the client address, which is taken from the last.
      if (!fwdHost.empty()) host = trimmed(fwdHost.substr(0, fwdHost.find(',')));
    }
    auto target = underPrefix(std::string(req.target()), server_.settings().pathPrefix);
    if (!target) return respond(http::status::not_found, "not here\n", v);
    if (websocket::is_upgrade(req)) {
      std::string origin(req[http::field::origin]);
      auto h = cleanHost(host);
      if (!server_.allowedOrigin(origin, h ? *h : "")) {
        server_.log("origin refused: " + origin);
        return respond(http::status::forbidden, "origin not allowed\n", v);
      }
      if (!offersProtocol(std::string(req[http::field::sec_websocket_protocol])))
        return respond(http::status::bad_request, "sub-protocol echo-protocol required\n", v);
      // From here on the request carries the path without the prefix, so the Session need not know
      // about it.
      req.target(*target);
      stream_.expires_never();
      // Set before the socket and the ticket are moved out; ticket_ is null afterwards, and the
      // socket keeps its place in the counts without a gap.
      handedOver_ = true;
      auto s = std::make_shared<Session>(server_, stream_.release_socket(), std::move(ticket_));
      s->start(std::move(req));
      return;
    }
    if (req.method() != http::verb::get)
      return respond(http::status::method_not_allowed, "GET only\n", v);
    auto at = parseEntryPath(*target);
    if (!at) return respond(http::status::bad_request, "expected /<latitude>/<longitude>\n", v);
    auto h = cleanHost(host);
    // Which relays are live is known on the hub.
    auto self = shared_from_this();
    // The position, host and version are copied into the handler because this function has
    // returned by the time the hub runs it.
    net::post(server_.hub(), [self, p = *at, h = h ? *h : "", v] {
      std::string answer = self->server_.relayAddressFor(p, h);
      net::post(self->stream_.get_executor(), [self, answer, v] {
        if (answer.empty()) return self->respond(http::status::bad_request, "no usable Host\n", v);
        self->respond(http::status::ok, answer, v);
      });
    });
  }

  // The last hop's claim is the one our proxy wrote.
  static std::string forwardedFor(const std::string& list) {
    // With "a, b" this gives "b"; the entries before it may have come from the client itself.
    // Printing the parsed address again gives one spelling per address, so the per-address counts
    // cannot be split by writing it differently.
    std::string last = trimmed(list.substr(list.rfind(',') == std::string::npos ? 0 : list.rfind(',') + 1));
    beast::error_code ec;
    auto a = net::ip::make_address(last, ec);
    return ec ? "" : a.to_string();
  }

  void respond(http::status status, const std::string& body, unsigned version) {
    // Kept by shared pointer in the completion handler, since the write reads from it until it is
    // finished.
    auto res = std::make_shared<http::response<http::string_body>>(status, version);
    res->set(http::field::server, "vivuro-relay");
    res->set(http::field::content_type, "text/plain");
    res->set(http::field::access_control_allow_origin, "*");
    if (status == http::status::service_unavailable) res->set(http::field::retry_after, "10");
    res->keep_alive(false);
    res->body() = body;
    // Works out Content-Length from the body, so it has to come after the body is set.
    res->prepare_payload();
    auto self = shared_from_this();
    http::async_write(stream_, *res, [self, res](beast::error_code, std::size_t) {
      beast::error_code ec;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    });
  }

  Server& server_;
  std::unique_ptr<Admission::Ticket> ticket_;
  beast::tcp_stream stream_;
  beast::flat_buffer buf_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  bool cut_ = false, handedOver_ = false;
};

}  // namespace

void startPeer(Server& server, tcp::socket socket, std::unique_ptr<Admission::Ticket> ticket) {
  std::make_shared<Peer>(server, std::move(socket), std::move(ticket))->start();
}

void startRefusal(Server& server, tcp::socket socket) {
  if (server.admission().refusing() < server.settings().maxRefusing) {
    std::make_shared<Refusal>(server, std::move(socket))->start();
    return;
  }
  // Too many refusals lingering: the answer goes into the socket's buffer without waiting.
  beast::error_code ec;
  // Errors go into ec and are ignored: a client that has already left must not cause an exception
  // here.
  socket.non_blocking(true, ec);
  socket.write_some(net::buffer(k503), ec);
  socket.shutdown(tcp::socket::shutdown_send, ec);
  socket.close(ec);
}

// With the prefix "/relay", "/relay/60/24" gives "/60/24", "/relay" gives "/", "/relay?x" gives
// "/?x", and "/relayed" gives none because the prefix must end at a path boundary. The prefix is
// therefore expected without a trailing slash.
std::optional<std::string> underPrefix(const std::string& target, const std::string& prefix) {
  if (prefix.empty()) return target;
  if (target.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string rest = target.substr(prefix.size());
  if (rest.empty()) return std::string("/");
  if (rest[0] == '?') return "/" + rest;
  if (rest[0] != '/') return std::nullopt;
  return rest;
}

std::optional<std::string> cleanHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return std::nullopt;
  // The allowed signs let through names, ports and bracketed IPv6 addresses; a slash, a space or a
  // line break gives none. The cast matters because isalnum is undefined for negative char values.
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string(".-:[]").find(c) != std::string::npos))
      return std::nullopt;
  return host;
}

}  // namespace mixora::relay
