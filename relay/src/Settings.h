// The relay's settings, read from a file of "key = value" lines (# starts a comment).
#pragma once
#include <string>
#include <vector>

namespace mixora::relay {

struct Settings {
  std::string listen = "127.0.0.1";
  unsigned short port = 8080;
  // What the entry lookup answers: the address clients connect to ("host:port").
  std::string relayAddress = "127.0.0.1:8080";
  // Origin header values accepted on the WebSocket; the app sends "*".
  std::vector<std::string> origins = {"*"};
  double radiusKm = 1;
  std::size_t maxMessageBytes = 4096;  // a pour report is a few hundred bytes
  double ratePerSecond = 20;           // messages a client may send, refilled
  double rateBurst = 40;
  std::size_t maxQueue = 64;           // messages waiting for a slow client
  std::size_t maxClients = 1000;
  int pingMs = 25000;
  int silentMs = 60000;
  int handshakeMs = 10000;

  // Applies one file; throws std::runtime_error naming the line on a bad key or value.
  void load(const std::string& text);
};

}  // namespace mixora::relay
