/*
 * Finds the relay's address, holds the single connection to it and passes text both ways.
 * getServer() asks the entry service and then calls Connect(), which registers handlers leading to
 * opened(), received(), failed() and closed(). Asynchronous callbacks carry the generation_ they
 * were made under and do nothing once it has moved on. Got allows one connection attempt until
 * reset().
 */
#include "link/WSocket.h"

#include "device/Geometer.h"
#include "engine/Timers.h"
#include "link/VivUro.h"
#include "platform/Platform.h"

namespace mixora {

std::string WSocket::server;
bool WSocket::Got = false;
std::string WSocket::entryURL;
bool WSocket::connected_ = false;
int WSocket::generation_ = 0;
int WSocket::handshakeTimer_ = 0;
std::function<void()> WSocket::onOpened;
std::function<void(const std::string&)> WSocket::handler_;

void WSocket::getServer(double la, double lo) {
  // An address that is already known is tried at once; the lookup still goes ahead.
  Connect();
  platform::Http* http = platform::current().http;
  if (!http || entryURL.empty()) {
    platform::log("entry lookup failed: no entry service");
    return;
  }
  std::string url = entryURL + VivUro::numberText(la) + "/" + VivUro::numberText(lo);
  int gen = generation_;
  http->get(url, [gen](bool ok, std::string body) {
    // A close or reset since the request makes the answer stale.
    if (gen != generation_) return;
    if (!ok) {
      platform::log("entry lookup failed: " + body);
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
  // Set before the socket is looked up, so even a run without a socket client counts as the one
  // attempt.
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
  // Runs on the app's clock, so it fires only as Timers::advanceTo() is called.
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
  // Must precede onOpened: the position report it sends is dropped while connected_ is false.
  connected_ = true;
  if (onOpened) onOpened();
}

void WSocket::closed() {
  engine::Timers::cancel(handshakeTimer_);
  platform::log("Disconnected");
  connected_ = false;
  // One connection per run: a closed one is not made again.
  generation_ += 1;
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
  handshakeTimer_ = 0;
  server.clear();
  Got = false;
  connected_ = false;
  // Raised rather than set to 0, so late events from an earlier connection cannot match a new one.
  generation_ += 1;
  onOpened = nullptr;
  handler_ = nullptr;
}

}  // namespace mixora
