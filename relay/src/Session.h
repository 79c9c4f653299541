// One relay client after its HTTP request asked for the WebSocket upgrade.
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

// Must be owned by a shared_ptr before start(), since pending handlers keep the session alive
// through shared_from_this().
class Session : public std::enable_shared_from_this<Session> {
 public:
  using Clock = std::chrono::steady_clock;
  Session(Server& server, boost::asio::ip::tcp::socket socket,
          std::unique_ptr<Admission::Ticket> ticket);
  void start(boost::beast::http::request<boost::beast::http::empty_body> req);
  void send(const std::string& text);

 private:
  void opened();
  void read();
  void received(const std::string& text);
  bool allowed();
  void write();
  void tick();
  void shutdown();
  void end();

  Server& server_;
  std::unique_ptr<Admission::Ticket> ticket_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::asio::steady_timer ping_;
  boost::beast::flat_buffer buf_;
  // The front text is the one being written and must stay in place until its write ends.
  std::deque<std::string> out_;
  std::optional<Position> initial_;
  // Stays 0 until the upgrade succeeds, so end() reports no departure for a session that never
  // joined.
  ClientId id_ = 0;
  // closed_ stops further work once the socket is shut; ended_ lets several handlers call end()
  // while the departure is reported once.
  bool writing_ = false, pinging_ = false, closed_ = false, ended_ = false;
  double tokens_ = 0, dropped_ = 0;
  Clock::time_point heard_, refilled_, pinged_ = Clock::now();
};

}  // namespace mixora::relay
