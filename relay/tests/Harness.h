// Loopback helpers for the relay tests: a relay on its own thread, a WebSocket client, and
// raw HTTP exchanges that never wait longer than told.
#pragma once
#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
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
  explicit Relay(Settings s = {}) {
    s.listen = "127.0.0.1";
    s.port = 0;
    if (s.relayAddress == Settings{}.relayAddress) s.relayAddress = "127.0.0.1:7001";
    server_ = std::make_unique<Server>(io_, s, std::make_unique<MemoryRegistry>(s.radiusKm));
    port = server_->start();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~Relay() {
    net::post(io_, [this] { server_->stop(); });
    io_.stop();
    thread_.join();
  }
  unsigned short port;

 private:
  net::io_context io_;
  std::unique_ptr<Server> server_;
  std::thread thread_;
};

class Client {
 public:
  Client(unsigned short port, const std::string& query = "?longitude=0&latitude=0",
         const std::string& origin = "*", const std::string& protocol = "echo-protocol",
         const std::string& path = "/",
         const std::vector<std::pair<std::string, std::string>>& headers = {})
      : ws_(io_) {
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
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
        else closed = true;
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
  bool closed = false;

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
    if (!done) {
      beast::error_code ignore;
      socket_.cancel(ignore);
      io_.restart();
      io_.run();
    }
    Reply r;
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
