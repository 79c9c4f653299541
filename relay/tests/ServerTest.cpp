// The relay over loopback: a server on its own thread, clients in the test.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <optional>
#include <thread>

#include "Server.h"

namespace mixora::relay {
namespace {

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
    s.relayAddress = "127.0.0.1:7001";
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
         const std::string& origin = "*", const std::string& protocol = "echo-protocol")
      : ws_(io_) {
    beast::get_lowest_layer(ws_).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.set_option(websocket::stream_base::decorator([=](websocket::request_type& req) {
      if (!origin.empty()) req.set(http::field::origin, origin);
      if (!protocol.empty()) req.set(http::field::sec_websocket_protocol, protocol);
    }));
    ws_.handshake("127.0.0.1:" + std::to_string(port), "/" + query);
  }
  void send(const std::string& text) {
    ws_.text(true);
    ws_.write(net::buffer(text));
  }
  // The next text message, or none when nothing came in time or the connection ended.
  std::optional<std::string> read(std::chrono::milliseconds wait = 2000ms) {
    std::optional<std::string> got;
    bool done = false;
    beast::flat_buffer buf;
    ws_.async_read(buf, [&](beast::error_code ec, std::size_t) {
      done = true;
      if (!ec) got = beast::buffers_to_string(buf.data());
      else if (ec != net::error::operation_aborted) closed = true;
    });
    io_.restart();
    io_.run_for(wait);
    if (!done) {
      beast::get_lowest_layer(ws_).cancel();
      io_.restart();
      io_.run();
    }
    return got;
  }
  bool closed = false;

 private:
  net::io_context io_;
  websocket::stream<beast::tcp_stream> ws_;
};

std::pair<int, std::string> get(unsigned short port, const std::string& target) {
  net::io_context io;
  beast::tcp_stream s(io);
  s.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  http::request<http::empty_body> req(http::verb::get, target, 11);
  req.set(http::field::host, "127.0.0.1");
  http::write(s, req);
  beast::flat_buffer buf;
  http::response<http::string_body> res;
  http::read(s, buf, res);
  return {res.result_int(), res.body()};
}

TEST(RelayServer, EntryLookupAnswersTheRelayAddress) {
  Relay relay;
  EXPECT_EQ(get(relay.port, "/12.5/45.25"), (std::pair<int, std::string>{200, "127.0.0.1:7001"}));
  for (const char* bad : {"/12.5", "/abc/1", "/95/0", "/1/2/3"})
    EXPECT_EQ(get(relay.port, bad).first, 400) << bad;
}

TEST(RelayServer, TwoNearbyDevicesPairForwardAndUnpairOnClose) {
  Relay relay;
  auto a = std::make_unique<Client>(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port);
  Client far(relay.port, "?longitude=10&latitude=40");
  b.send("45.2501geo12.5001");
  EXPECT_EQ(a->read(), "paired");
  EXPECT_EQ(b.read(), "paired");

  a->send("pour^5_^H2O_^25_^1700000000000");
  EXPECT_EQ(b.read(), "pour^5_^H2O_^25_^1700000000000");
  b.send("transfer^NaCl^3^25");
  EXPECT_EQ(a->read(), "transfer^NaCl^3^25");
  // Nobody else hears it, and an unpaired device's text goes nowhere.
  far.send("pourstart");
  EXPECT_EQ(far.read(200ms), std::nullopt);
  EXPECT_FALSE(far.closed);

  a.reset();
  EXPECT_EQ(b.read(), "unpaired");
}

TEST(RelayServer, RefusesForeignOriginsAndOtherProtocols) {
  Relay relay;
  EXPECT_THROW(Client(relay.port, "", "http://elsewhere.test"), beast::system_error);
  EXPECT_THROW(Client(relay.port, "", ""), beast::system_error);  // no Origin at all
  EXPECT_THROW(Client(relay.port, "", "*", "chat"), beast::system_error);
  Client ok(relay.port, "", "*", "chat, echo-protocol");
  ok.send("hello");
  EXPECT_EQ(ok.read(200ms), std::nullopt);
  EXPECT_FALSE(ok.closed);
}

TEST(RelayServer, OversizeMessageDropsTheSender) {
  Relay relay;
  Client a(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  a.send(std::string(5000, 'x'));
  EXPECT_EQ(a.read(), std::nullopt);
  EXPECT_TRUE(a.closed);
  EXPECT_EQ(b.read(), "unpaired");
}

TEST(RelayServer, MessagesBeyondTheRateAreDropped) {
  Settings s;
  s.rateBurst = 5;
  s.ratePerSecond = 0.01;
  Relay relay(s);
  Client a(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(a.read(), "paired");
  ASSERT_EQ(b.read(), "paired");
  for (int i = 0; i < 20; ++i) a.send("m" + std::to_string(i));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.read(), "m" + std::to_string(i));
  EXPECT_EQ(b.read(300ms), std::nullopt);
  EXPECT_FALSE(b.closed);
}

TEST(RelayServer, ASilentClientIsDroppedAndItsPartnerTold) {
  Settings s;
  s.pingMs = 40;
  s.silentMs = 200;
  Relay relay(s);
  Client silent(relay.port, "?longitude=45.25&latitude=12.5");
  Client b(relay.port, "?longitude=45.25&latitude=12.5");
  ASSERT_EQ(b.read(), "paired");
  // b keeps reading, so it answers the pings; silent never reads.
  EXPECT_EQ(b.read(), "unpaired");
  EXPECT_FALSE(b.closed);
}

}  // namespace
}  // namespace mixora::relay
