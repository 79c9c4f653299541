#include "device/Geometer.h"

#include <cmath>

#include "link/VivUro.h"
#include "platform/Platform.h"

namespace mixora {

double Geometer::la = 0, Geometer::lo = 0;
bool Geometer::entryRequested = false;
bool Geometer::allowed_ = true, Geometer::following_ = false;

void Geometer::init() {
  la = lo = 0;
  platform::Location* loc = platform::current().location;
  if (!loc || !loc->available()) {
    platform::log("g not supported");
    return;
  }
  platform::log("g supported");
  if (following_) return;
  following_ = true;
  loc->start([](double lat, double lon) { update(lat, lon); },
             [](bool allowed) { permission(allowed); });
}

void Geometer::permission(bool allowed) { allowed_ = allowed; }

void Geometer::update(double latitude, double longitude) {
  if (!allowed_) return;
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return;
  // Small moves are noise; a move must change both coordinates to count.
  if (!(std::fabs(la - latitude) > 0.0005 && std::fabs(lo - longitude) > 0.0005)) return;
  la = latitude;
  lo = longitude;
  if (WSocket::isConnected()) {
    VivUro::SendGeo();
  } else if (!entryRequested) {
    entryRequested = true;
    // Kept: the connection carries this position and reports it on opening, so a
    // device that reports its position once still pairs.
    WSocket::getServer(la, lo);
  }
}

void Geometer::reset() {
  la = lo = 0;
  entryRequested = false;
  allowed_ = true;
  following_ = false;
}

}  // namespace mixora
