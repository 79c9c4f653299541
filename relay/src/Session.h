// One relay client after its HTTP request asked for the WebSocket upgrade. It lives on the
// thread of its socket's io_context; what concerns the pairing goes to the server's hub.
#pragma once
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "Admission.h"
#include "Server.h"

namespace mixora::relay {

class Session : public std::enable_shared_from_this<Session> {
 public:
  using Clock = std::chrono::steady_clock;
  Session(Server& server, boost::asio::ip::tcp::socket socket,
          std::unique_ptr<Admission::Ticket> ticket);
  void start(boost::beast::http::request<boost::beast::http::empty_body> req);
  // From any thread: a text for this client, or a close with a code and a reason.
  void post(const std::string& text);
  void postClose(std::uint16_t code, const std::string& reason);
  // From the hub: the partner when it is a client of this process (its messages then go
  // to it straight), or 0 and none.
  void postPartner(ClientId id, std::weak_ptr<Session> partner);

 private:
  void send(const std::string& text);
  // A message straight from the client `from`, taken only while it is the partner.
  void postFrom(ClientId from, const std::string& text);
  void opened();
  void read();
  void received(const std::string& text);
  // Every frame a client sends counts, whatever its kind; false when it is over the rate.
  bool allowed();
  void write();
  void tick();
  // Ends the connection with a close frame; the socket goes when the client answers it or
  // the closing deadline passes.
  void close(std::uint16_t code, const std::string& reason);
  void closeNow();
  void cut();
  void end();
  template <class F>
  void onHub(F f);

  Server& server_;
  std::unique_ptr<Admission::Ticket> ticket_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::asio::steady_timer ping_;
  boost::beast::flat_buffer buf_;
  std::deque<std::string> out_;
  std::optional<Position> initial_;
  ClientId id_ = 0;
  ClientId partnerId_ = 0;
  std::weak_ptr<Session> partner_;
  bool writing_ = false, pinging_ = false, closing_ = false, closeSent_ = false, ended_ = false;
  bool cut_ = false;
  std::uint16_t closeCode_ = 1000;
  std::string closeReason_;
  double tokens_ = 0, dropped_ = 0;
  Clock::time_point heard_, refilled_, pinged_ = Clock::now();
};

}  // namespace mixora::relay
