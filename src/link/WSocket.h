// The relay connection: asks the entry service for the relay near the device, keeps
// one WebSocket connection to it, sends text messages and hands every text message
// received to one handler. It knows nothing of what the messages mean. A connection that
// is lost (or never made) is tried again after a wait that doubles up to half a minute,
// with a part of it left to chance so that phones cut off together do not come back
// together.
#pragma once
#include <functional>
#include <string>

namespace mixora {

class WSocket {
 public:
  static std::string server;    // relay address from the entry service
  static bool Got;              // a connection attempt is under way or open
  static std::string entryURL;  // entry service URL, ends with "/"; empty: no lookup
  // How long the relay may take to accept the connection.
  static constexpr double kHandshakeMs = 10000;
  // The first wait before trying again, and the longest.
  static constexpr double kRetryMs = 1000, kMaxRetryMs = 30000;

  static bool isConnected() { return connected_; }
  static bool getConnected() { return connected_; }
  // Entry lookup for a latitude and longitude; its answer becomes the relay address.
  static void getServer(double la, double lo);
  // A connection attempt, once the relay address is known and none is under way.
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
  // Called when an open connection is lost (the link forgets its partner then).
  static std::function<void()> onLost;
  // The wait before the next try, in ms of the app's clock; 0 while none is planned.
  static double retryDelay() { return retryDelay_; }
  // The wait before try number `attempt` (0 first) for a chance value u in [0, 1).
  static double backoff(int attempt, double u);

  // Error reasons from the platform's client: a reason starting with "handshake" is a
  // failed handshake, one starting with "security" a security error, any other an
  // input/output error.
  static void reset();

 private:
  static void opened();
  static void closed();
  static void failed(const std::string& reason);
  static void lookup(double la, double lo);
  static void planRetry();
  static void retry();
  static bool connected_;
  static int generation_;  // events of an older connection are dropped
  static int epoch_;       // and lookups made before a reset
  static int handshakeTimer_, retryTimer_, attempts_;
  static double openedAt_, retryDelay_;
  static std::function<void(const std::string&)> handler_;
};

}  // namespace mixora
