// Loopback helpers for the relay tests: a relay on its own thread, a WebSocket client, and
// raw HTTP exchanges that never wait longer than told.
#pragma once
#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <optional>
#include <thread>

#include "Server.h"

namespace mixora::relay::test {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

class Relay {
 public:
  // Clients are served on two worker threads unless told otherwise, so that the tests
  // go through the hand-over between them and the hub.
  explicit Relay(Settings s = {}) {
    s.listen = "127.0.0.1";
    s.port = 0;
    if (s.relayAddress == Settings{}.relayAddress) s.relayAddress = "127.0.0.1:7001";
    if (s.threads == 0) s.threads = 2;
    server_ = std::make_unique<Server>(io_, s, std::make_unique<MemoryRegistry>(s.radiusKm));
    port = server_->start();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Relay() {
    std::promise<void> gone;
    net::post(io_, [this, &gone] { server_->stop([&gone] { gone.set_value(); }); });
    gone.get_future().wait_for(3s);
    io_.stop();
    thread_.join();
  }
  unsigned short port;

 private:
  net::io_context io_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

struct ClientOptions {
  std::string from;      // the client address (any 127.x.y.z); empty: the system's choice
  int receiveBuffer = 0;  // bytes; 0: the system's
};

class Client {
 public:
  Client(unsigned short port, const std::string& query = "?longitude=0&latitude=0",
         const std::string& origin = "*", const std::string& protocol = "echo-protocol",
         const std::string& path = "/",
         const std::vector<std::pair<std::string, std::string>>& headers = {},
         const ClientOptions& options = {})
      : ws_(io_) {
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.open(tcp::v4());
    if (options.receiveBuffer) socket.set_option(net::socket_base::receive_buffer_size(options.receiveBuffer));
    if (!options.from.empty()) socket.bind(tcp::endpoint(net::ip::make_address(options.from), 0));
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.set_option(websocket::stream_base::decorator([=](websocket::request_type& req) {
      if (!origin.empty()) req.set(http::field::origin, origin);
      if (!protocol.empty()) req.set(http::field::sec_websocket_protocol, protocol);
      for (auto& [k, v] : headers) req.set(k, v);
    }));
    ws_.handshake("127.0.0.1:" + std::to_string(port), path + query);
  }
  void send(const std::string& text) {
    ws_.text(true);
    ws_.write(net::buffer(text));
  }
  // Sends without waiting for the socket; for floods the relay may cut short.
  bool trySend(const std::string& text) {
    beast::error_code ec;
    ws_.text(true);
    ws_.write(net::buffer(text), ec);
    return !ec;
  }
  bool trySendBinary(const std::string& bytes) {
    beast::error_code ec;
    ws_.binary(true);
    ws_.write(net::buffer(bytes), ec);
    return !ec;
  }
  bool tryPing() {
    beast::error_code ec;
    ws_.ping({}, ec);
    return !ec;
  }
  // The next text message, or none when nothing came in time or the connection ended.
  // A read that times out stays pending for the next call: cancelling it would break the
  // WebSocket stream.
  std::optional<std::string> read(std::chrono::milliseconds wait = 2000ms) {
    if (closed) return std::nullopt;
    if (!reading_) {
      reading_ = true;
      done_ = false;
      ws_.async_read(buf_, [this](beast::error_code ec, std::size_t) {
        done_ = true;
        if (!ec) got_ = beast::buffers_to_string(buf_.data());
        else {
          closed = true;
          // A close frame from the relay, as opposed to a bare end of the connection (the
          // read may still fail afterwards, answering a relay that has gone).
          closeCode = ws_.reason().code;
        }
        buf_.consume(buf_.size());
      });
    }
    io_.restart();
    auto until = std::chrono::steady_clock::now() + wait;
    while (!done_ && std::chrono::steady_clock::now() < until)
      io_.run_one_until(until);
    if (!done_) return std::nullopt;
    reading_ = false;
    return std::exchange(got_, std::nullopt);
  }
  // Reads until the connection ends (or the wait is over); what was read is dropped.
  void readToEnd(std::chrono::milliseconds wait = 3000ms) {
    auto until = std::chrono::steady_clock::now() + wait;
    while (!closed && std::chrono::steady_clock::now() < until)
      read(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
  }
  bool closed = false;
  int closeCode = 0;  // the code of the relay's close frame; 0: none came

 private:
  net::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buf_;
  bool reading_ = false, done_ = false;
  std::optional<std::string> got_;
};

struct Reply {
  int status = 0;  // 0: no answer in time, or the connection closed bare
  std::string body;
  bool ended = false;  // the relay closed the connection within the wait
};

// A socket that sends `sent` and keeps the connection until it is dropped.
class Raw {
 public:
  // `from` picks the client address: every 127.x.y.z is this machine.
  Raw(unsigned short port, const std::string& sent = "", const std::string& from = "127.0.0.1")
      : socket_(io_) {
    socket_.open(tcp::v4());
    socket_.bind(tcp::endpoint(net::ip::make_address(from), 0));
    socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    if (!sent.empty()) net::write(socket_, net::buffer(sent));
  }
  void send(const std::string& more) { net::write(socket_, net::buffer(more)); }
  // Everything the relay writes until it closes, read for at most `wait`.
  Reply reply(std::chrono::milliseconds wait = 2000ms) {
    std::string all;
    char chunk[1024];
    bool done = false;
    std::function<void()> more = [&] {
      socket_.async_read_some(net::buffer(chunk), [&](beast::error_code ec, std::size_t n) {
        all.append(chunk, n);
        if (ec) done = true;
        else more();
      });
    };
    more();
    io_.restart();
    io_.run_for(wait);
    Reply r;
    r.ended = done;
    if (!done) {
      beast::error_code ignore;
      socket_.cancel(ignore);
      io_.restart();
      io_.run();
    }
    if (all.rfind("HTTP/1.1 ", 0) == 0 && all.size() >= 12) r.status = std::stoi(all.substr(9, 3));
    size_t body = all.find("\r\n\r\n");
    if (body != std::string::npos) r.body = all.substr(body + 4);
    return r;
  }

 private:
  net::io_context io_;
  tcp::socket socket_;
};

inline std::string getRequest(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

inline std::pair<int, std::string> get(unsigned short port, const std::string& target,
                                       const std::string& from = "127.0.0.1") {
  Reply r = Raw(port, getRequest(target), from).reply();
  return {r.status, r.body};
}

}  // namespace mixora::relay::test
