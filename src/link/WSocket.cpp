#include "link/WSocket.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "device/Geometer.h"
#include "engine/Random.h"
#include "engine/Timers.h"
#include "link/VivUro.h"
#include "platform/Platform.h"

namespace mixora {

std::string WSocket::server;
bool WSocket::Got = false;
std::string WSocket::entryURL;
bool WSocket::connected_ = false;
int WSocket::generation_ = 0, WSocket::epoch_ = 0;
int WSocket::handshakeTimer_ = 0, WSocket::retryTimer_ = 0, WSocket::attempts_ = 0;
double WSocket::openedAt_ = 0, WSocket::retryDelay_ = 0;
std::function<void()> WSocket::onOpened, WSocket::onLost;
std::function<void(const std::string&)> WSocket::handler_;

namespace {

// A connection that stayed open this long was a good one: the next loss waits the least.
constexpr double kSteadyMs = 10000;

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// The chance part of a wait. It must differ between phones yet repeat in a replay, and it
// must not draw on the lab's random numbers: so it comes from what this phone alone has,
// its seed, its position and the moment, all inputs of the run.
double chance(int attempt) {
  std::uint64_t h = engine::Random::lastSeed() ^ 0x9E3779B97F4A7C15ull;
  for (std::uint64_t v : {bitsOf(Geometer::la), bitsOf(Geometer::lo), bitsOf(engine::Timers::now()),
                          static_cast<std::uint64_t>(attempt)}) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  return static_cast<double>(h >> 11) / 9007199254740992.0;
}

}  // namespace

double WSocket::backoff(int attempt, double u) {
  double base = std::min(kMaxRetryMs, kRetryMs * std::pow(2.0, std::min(attempt, 16)));
  return base * (0.5 + 0.5 * u);
}

void WSocket::getServer(double la, double lo) {
  Connect();
  lookup(la, lo);
}

void WSocket::lookup(double la, double lo) {
  platform::Http* http = platform::current().http;
  if (!http || entryURL.empty()) {
    platform::log("entry lookup failed: no entry service");
    return;
  }
  std::string url = entryURL + VivUro::numberText(la) + "/" + VivUro::numberText(lo);
  int epoch = epoch_;
  http->get(url, [epoch](bool ok, std::string body) {
    if (epoch != epoch_) return;
    if (!ok) {
      platform::log("entry lookup failed: " + body);
      // With a relay known from before, try it; without one, ask again later.
      if (!server.empty()) Connect();
      else if (!Got) planRetry();
      return;
    }
    // The whole body, untrimmed: an answer that is not a bare address gives a
    // connection that cannot be made.
    server = std::move(body);
    Connect();
  });
}

void WSocket::Connect() {
  if (Got || server.empty()) return;
  engine::Timers::cancel(retryTimer_);
  retryTimer_ = 0;
  retryDelay_ = 0;
  Got = true;
  platform::log("server:" + server);
  platform::WebSocketClient* ws = platform::current().socket;
  if (!ws) return;
  std::string url = "ws://" + server + "?longitude=" + VivUro::numberText(Geometer::lo) +
                    "&latitude=" + VivUro::numberText(Geometer::la);
  int gen = generation_;
  auto mine = [gen] { return gen == generation_; };
  platform::WebSocketClient::Handlers h;
  h.onOpen = [mine] {
    if (mine()) opened();
  };
  h.onMessage = [mine](std::string text) {
    if (mine()) received(text);
  };
  h.onError = [mine](std::string reason) {
    if (mine()) failed(reason);
  };
  h.onClose = [mine] {
    if (mine()) closed();
  };
  handshakeTimer_ = engine::Timers::after(kHandshakeMs, [mine] {
    if (!mine() || connected_) return;
    failed("handshake: no answer within 10 s");
    closed();  // first, so the client's own close event is dropped
    if (platform::WebSocketClient* s = platform::current().socket) s->close();
  });
  try {
    ws->connect(url, "*", "echo-protocol", std::move(h));
  } catch (...) {
    // Errors while starting are swallowed; the closed event (or the timer) follows.
  }
}

void WSocket::opened() {
  engine::Timers::cancel(handshakeTimer_);
  platform::log("Connected");
  connected_ = true;
  openedAt_ = engine::Timers::now();
  if (onOpened) onOpened();
}

void WSocket::closed() {
  engine::Timers::cancel(handshakeTimer_);
  platform::log("Disconnected");
  bool wasOpen = connected_;
  connected_ = false;
  Got = false;
  generation_ += 1;
  if (wasOpen && engine::Timers::now() - openedAt_ >= kSteadyMs) attempts_ = 0;
  // Whoever was paired through this connection is not any more.
  if (wasOpen && onLost) onLost();
  planRetry();
}

void WSocket::planRetry() {
  if (retryTimer_ && engine::Timers::pending(retryTimer_)) return;
  retryDelay_ = backoff(attempts_, chance(attempts_));
  attempts_ += 1;
  retryTimer_ = engine::Timers::after(retryDelay_, [] {
    retryTimer_ = 0;
    retryDelay_ = 0;
    retry();
  });
}

// A fresh lookup first, so a relay that went for good is replaced by a live one; the relay
// known from before when the lookup cannot be made.
void WSocket::retry() {
  if (Got) return;
  bool located = Geometer::la != 0 || Geometer::lo != 0;
  if (platform::current().http && !entryURL.empty() && located) lookup(Geometer::la, Geometer::lo);
  else if (!server.empty()) Connect();
}

void WSocket::failed(const std::string& reason) {
  // The start of the reason selects the case, so the socket client's wording matters here. The
  // timer and generation_ are left alone; closed() handles those.
  if (reason.rfind("handshake", 0) == 0) {
    platform::log("Connection Failure: " + reason);
    connected_ = false;
  } else if (reason.rfind("security", 0) == 0) {
    platform::log("securityErrorHandler: " + reason);
  } else {
    platform::log("ioErrorHandler: " + reason);
  }
}

void WSocket::SendReq(const std::string& text) {
  if (!connected_ || text.empty()) return;
  if (platform::WebSocketClient* ws = platform::current().socket) ws->send(text);
}

void WSocket::SendGeo2() {
  // The product is 0 when either coordinate is 0, and then no position is sent. Otherwise
  // longitude comes first: 12.5 and 41 give "12.5geo41".
  if (!connected_ || Geometer::lo * Geometer::la == 0) return;
  SendReq(VivUro::numberText(Geometer::lo) + "geo" + VivUro::numberText(Geometer::la));
}

void WSocket::RecieveReq(std::function<void(const std::string&)> handler) {
  handler_ = std::move(handler);
}

void WSocket::received(const std::string& text) {
  if (handler_) handler_(text);
}

void WSocket::reset() {
  engine::Timers::cancel(handshakeTimer_);
  engine::Timers::cancel(retryTimer_);
  handshakeTimer_ = retryTimer_ = attempts_ = 0;
  openedAt_ = retryDelay_ = 0;
  server.clear();
  Got = false;
  connected_ = false;
  generation_ += 1;
  epoch_ += 1;
  onOpened = nullptr;
  onLost = nullptr;
  handler_ = nullptr;
}

}  // namespace mixora
