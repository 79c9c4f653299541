// Stand-ins for the network and location services, recording what the link asks of
// them and letting a test deliver their answers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "device/Geometer.h"
#include "link/VivUro.h"
#include "platform/Platform.h"
#include "support/Fresh.h"

namespace mixora::linktest {

// Holds each lookup unanswered until a test calls its done, so a test decides the moment, the
// order and the outcome of the answers.
struct FakeHttp : platform::Http {
  struct Request {
    std::string url;
    std::function<void(bool, std::string)> done;
  };
  void get(const std::string& url, std::function<void(bool, std::string)> done) override {
    requests.push_back({url, std::move(done)});
  }
  std::vector<Request> requests;
};

// A connect replaces the handlers of the one before, while urls grows, so urls.size() counts
// attempts. A close is only counted: onClose runs just when a test calls it.
struct FakeSocket : platform::WebSocketClient {
  void connect(const std::string& u, const std::string& o, const std::string& p,
               Handlers hs) override {
    urls.push_back(u);
    origin = o;
    protocol = p;
    h = std::move(hs);
  }
  void send(const std::string& text) override { sent.push_back(text); }
  void close() override { ++closes; }
  std::vector<std::string> urls, sent;
  std::string origin, protocol;
  Handlers h;
  int closes = 0;
};

struct FakeLocation : platform::Location {
  bool available() const override { return has; }
  void start(std::function<void(double, double)> u, std::function<void(bool)> p) override {
    ++starts;
    // Empty until start is called, and calling an empty std::function throws, so the link must be
    // opened before a test delivers a position.
    update = std::move(u);
    permission = std::move(p);
  }
  bool has = true;
  int starts = 0;
  std::function<void(double, double)> update;
  std::function<void(bool)> permission;
};

struct RecordingLog : platform::Log {
  void line(const std::string& t) override { lines.push_back(t); }
  // Matches a whole line exactly, so a log line with extra text around t does not count.
  bool has(const std::string& t) const {
    for (auto& l : lines)
      if (l == t) return true;
    return false;
  }
  std::vector<std::string> lines;
};

// Every service installed, the link's statics cleared before and after.
struct LinkPlatform {
  LinkPlatform() {
    fresh::freshStatics();
    VivUro::reset();
    Geometer::reset();
    WSocket::entryURL = "http://127.0.0.1:1/";
    install();
  }
  ~LinkPlatform() {
    // Runs while the fakes still exist, since members are destroyed after this body; the platform
    // holds plain pointers to them.
    VivUro::reset();
    Geometer::reset();
    WSocket::entryURL.clear();
    platform::reset();
  }
  void install() {
    platform::Platform p;
    p.http = &http;
    p.socket = &socket;
    p.location = &location;
    p.log = &log;
    platform::install(p);
  }
  // Open Vivuro, answer the first lookup with a relay address and open the connection.
  void connectAt(double lat, double lon, const std::string& relay = "127.0.0.1:2") {
    // Open comes first because it is what hands location its callback; at(0) throws if the
    // position caused no lookup.
    VivUro::Open(true);
    location.update(lat, lon);
    http.requests.at(0).done(true, relay);
    socket.h.onOpen();
  }
  FakeHttp http;
  FakeSocket socket;
  FakeLocation location;
  RecordingLog log;
};

}  // namespace mixora::linktest
