/*
 * Reads settings text line by line into the fields of Settings, then checks the rules that must
 * hold for the result. Each line is stripped of its comment, split at the first "=", and matched
 * against the known keys; small helpers parse and range-check the value. Any failure throws, and
 * the fields set by earlier lines stay changed. A key that is absent keeps the value it had, and a
 * repeated key takes the last one.
 */
#include "Settings.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "Protocol.h"

namespace mixora::relay {

namespace {

// Carriage returns count as blanks, so files with Windows line ends read the same. A string of
// blanks alone gives an empty one.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

void Settings::load(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // A "#" cuts the line wherever it stands, so no value can contain one.
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    size_t eq = line.find('=');
    // Captures by reference, so it names the line being read at the moment it is called.
    auto bad = [&] { return std::runtime_error("settings line " + std::to_string(n) + ": " + line); };
    if (eq == std::string::npos) throw bad();
    std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    auto number = [&](double lo, double hi) {
      auto v = strictNumber(value);
      if (!v || *v < lo || *v > hi) throw bad();
      return *v;
    };
    // Refuses fractions: 20.5 becomes 20 in the cast and no longer compares equal. The range is
    // checked first, which keeps the cast within what long long can hold.
    auto whole = [&](double lo, double hi) {
      double v = number(lo, hi);
      if (v != static_cast<double>(static_cast<long long>(v))) throw bad();
      return static_cast<long long>(v);
    };
    // Empty items are skipped, so "a, ,b" gives a and b. An empty value gives an empty list that
    // replaces the default; for origins that means no Origin is accepted.
    auto list = [&] {
      std::vector<std::string> out;
      std::istringstream in(value);
      std::string o;
      while (std::getline(in, o, ',')) {
        o = trim(o);
        if (!o.empty()) out.push_back(o);
      }
      return out;
    };
    if (key == "listen") listen = value;
    else if (key == "port") port = static_cast<unsigned short>(whole(0, 65535));
    else if (key == "relay_address") relayAddress = value;
    else if (key == "path_prefix") {
      while (value.size() > 1 && value.back() == '/') value.pop_back();
      // Trailing slashes are already gone: "/vivuro/" has become "/vivuro", and a lone "/" means
      // the root, which is stored as empty. What is left must start with a slash.
      if (value == "/") value.clear();
      bool ok = value.empty() || value[0] == '/';
      for (char c : value)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string("/-._~").find(c) != std::string::npos))
          ok = false;
      // Catches doubled slashes inside the path, such as "/a//b"; "/a//" passes, since its end was
      // trimmed to "/a".
      if (!ok || value.find("//") != std::string::npos) throw bad();
      pathPrefix = value;
    } else if (key == "origins") origins = list();
    else if (key == "trusted_proxies") trustedProxies = list();
    else if (key == "redis") redis = value;
    else if (key == "radius_km") radiusKm = number(0, 20000);
    else if (key == "max_message_bytes") maxMessageBytes = whole(16, 1 << 20);
    else if (key == "rate_per_second") ratePerSecond = number(0, 10000);
    else if (key == "rate_burst") rateBurst = number(1, 100000);
    else if (key == "max_queue") maxQueue = whole(1, 100000);
    else if (key == "max_clients") maxClients = whole(1, 1000000);
    else if (key == "max_handshakes") maxHandshakes = whole(1, 1000000);
    else if (key == "max_per_address") maxPerAddress = whole(1, 1000000);
    else if (key == "max_handshakes_per_address") maxHandshakesPerAddress = whole(1, 1000000);
    else if (key == "refusal_summary_ms") refusalSummaryMs = static_cast<int>(whole(10, 3600000));
    else if (key == "redis_retry_ms") redisRetryMs = static_cast<int>(whole(10, 60000));
    else if (key == "threads") threads = static_cast<unsigned>(whole(0, 256));
    else if (key == "max_refusing") maxRefusing = whole(0, 1000000);
    else if (key == "refuse_linger_ms") refuseLingerMs = static_cast<int>(whole(0, 60000));
    else if (key == "flood_drops") floodDrops = whole(1, 1000000);
    else if (key == "heartbeat_ms") heartbeatMs = static_cast<int>(whole(10, 600000));
    else if (key == "node_ttl_ms") nodeTtlMs = static_cast<int>(whole(30, 3600000));
    else if (key == "entry_cell_km") entryCellKm = number(0.01, 20000);
    else if (key == "ping_ms") pingMs = static_cast<int>(whole(10, 3600000));
    else if (key == "silent_ms") silentMs = static_cast<int>(whole(10, 3600000));
    else if (key == "handshake_ms") handshakeMs = static_cast<int>(whole(10, 3600000));
    else throw bad();
  }
  // The app writes "ws://" before it and "?longitude=..." after it.
  if (relayAddress.empty() || relayAddress[0] == '/' ||
      relayAddress.find_first_of(" \t\r\n?#") != std::string::npos ||
      relayAddress.find("://") != std::string::npos)
    throw std::runtime_error("settings: relay_address must be host:port[/path/]");
  // Checked after the last line, so the order of the two keys does not matter, and defaults take
  // part: heartbeat_ms = 2000 alone fails, because the default 5000 is below 6000.
  if (nodeTtlMs < 3 * heartbeatMs)
    throw std::runtime_error("settings: node_ttl_ms must be at least three heartbeats");
}

}  // namespace mixora::relay
