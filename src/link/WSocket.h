// The relay connection: asks the entry service for the relay near the device, keeps
// one WebSocket connection to it, sends text messages and hands every text message
// received to one handler. It knows nothing of what the messages mean.
#pragma once
#include <functional>
#include <string>

namespace mixora {

class WSocket {
 public:
  static std::string server;    // relay address from the entry service
  static bool Got;              // a connection attempt has been made; never a second one
  static std::string entryURL;  // entry service URL, ends with "/"; empty: no lookup
  // How long the relay may take to accept the connection.
  static constexpr double kHandshakeMs = 10000;

  static bool isConnected() { return connected_; }
  static bool getConnected() { return connected_; }
  // Entry lookup for a latitude and longitude; its answer becomes the relay address.
  static void getServer(double la, double lo);
  // The one connection attempt, once the relay address is known.
  static void Connect();
  // One text message while the connection is open; nothing otherwise.
  static void SendReq(const std::string& text);
  // The position report: longitude "geo" latitude, while open and both are non-zero.
  static void SendGeo2();
  static void RecieveReq(std::function<void(const std::string&)> handler);
  // One text message from the relay: to the handler, as the connection hands it over.
  static void received(const std::string& text);
  // Called when the connection opens (the link reports its position then).
  static std::function<void()> onOpened;

  // Error reasons from the platform's client: a reason starting with "handshake" is a
  // failed handshake, one starting with "security" a security error, any other an
  // input/output error.
  static void reset();

 private:
  static void opened();
  static void closed();
  static void failed(const std::string& reason);
  static bool connected_;
  static int generation_;  // events of an older connection (before a reset) are dropped
  static int handshakeTimer_;
  static std::function<void(const std::string&)> handler_;
};

}  // namespace mixora
