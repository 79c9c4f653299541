// The relay's settings, read from a file of "key = value" lines (# starts a comment).
#pragma once
#include <string>
#include <vector>

namespace mixora::relay {

struct Settings {
  std::string listen = "127.0.0.1";
  unsigned short port = 8080;
  // What the entry lookup answers: the address clients connect to ("host:port", optionally
  // followed by a path such as "/vivuro/"). "{host}" stands for the Host the lookup came to.
  std::string relayAddress = "127.0.0.1:8080";
  // Serve the entry lookup and the WebSocket under this path ("/vivuro"), for a proxy that
  // puts the relay beside a static site on one origin. Empty: at the root.
  std::string pathPrefix;
  // Origin header values accepted on the WebSocket; the app sends "*".
  std::vector<std::string> origins = {"*"};
  double radiusKm = 1;
  std::size_t maxMessageBytes = 4096;  // a pour report is a few hundred bytes
  double ratePerSecond = 20;           // messages a client may send, refilled
  double rateBurst = 40;
  std::size_t floodDrops = 100;        // dropped messages (one forgiven a second) before closing
  std::size_t maxQueue = 64;           // messages waiting for a slow client
  std::size_t maxClients = 1000;       // sockets held in all
  std::size_t maxHandshakes = 64;      // sockets still in their HTTP request or upgrade
  // One address's share of those: no few addresses can hold them all, and when they are
  // all held the oldest of the address holding most is dropped for a newcomer.
  std::size_t maxHandshakesPerAddress = 8;
  std::size_t maxPerAddress = 32;      // sockets held per client address
  std::size_t maxRefusing = 256;       // refused sockets still being told 503
  int refuseLingerMs = 1000;           // how long a refused socket is read before closing
  int refusalSummaryMs = 10000;        // refusals are summed up in one log line this often
  // Addresses of proxies whose X-Forwarded-For names the client; their own sockets are not
  // counted against the per-address cap.
  std::vector<std::string> trustedProxies;
  int pingMs = 25000;
  int silentMs = 60000;
  int handshakeMs = 3000;              // whole HTTP request and upgrade
  // Shared state for several relay processes ("redis://host:port"); empty: in memory.
  std::string redis;
  int heartbeatMs = 1000;              // a relay refreshes its presence this often
  int nodeTtlMs = 5000;                // and is taken for dead when silent this long
  double entryCellKm = 5;              // the entry lookup sends one cell's devices to one relay
  int redisRetryMs = 200;              // first wait before trying a lost Redis again (doubles to 2 s)
  // Threads serving the clients, each with its own io_context; 0: one per core, at most 8.
  unsigned threads = 0;

  // Applies one file; throws std::runtime_error naming the line on a bad key or value.
  void load(const std::string& text);
};

}  // namespace mixora::relay
