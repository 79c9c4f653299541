// The relay connection. No connection is made yet: nothing is open, so nothing is sent.
#pragma once
#include <string>

namespace mixora {

class WSocket {
 public:
  static std::string server;  // relay address from the entry service
  static bool Got;            // a connection attempt has been made

  static bool isConnected() { return connected_; }
  static bool getConnected() { return connected_; }
  // One text message while the connection is open; nothing otherwise.
  static void SendReq(const std::string& text);
  static void reset();

 private:
  static bool connected_;
};

}  // namespace mixora
