#include "device/Ameter.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace mixora {

double Ameter::xfact = 0, Ameter::yfact = 1, Ameter::zfact = 0, Ameter::angle = 0,
       Ameter::shaking = 1, Ameter::shaking2 = 1;
double Ameter::fx = 0, Ameter::fy = 1, Ameter::fz = 0;
std::function<double()> Ameter::liquidVolume;

void Ameter::reset() {
  xfact = 0, yfact = 1, zfact = 0, angle = 0, shaking = 1, shaking2 = 1;
  fx = 0, fy = 1, fz = 0;
}

void Ameter::init() {
  reset();
  auto* a = platform::current().accel;
  if (a && a->available()) a->start(50, [](double x, double y, double z) { sample(x, y, z); });
}

void Ameter::sample(double ax, double ay, double az) {
  // A sensor glitch or a hostile recording must not reach the liquid: a reading that is not
  // a number is dropped, and no phone reads beyond a few g, so each axis is held to that.
  if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(az)) return;
  ax = std::clamp(ax, -kMaxG, kMaxG);
  ay = std::clamp(ay, -kMaxG, kMaxG);
  az = std::clamp(az, -kMaxG, kMaxG);
  bool shake = std::fabs(fx - ax) > 0.3 || std::fabs(fy - ay) > 0.3 || std::fabs(fz - az) > 0.3;
  if (shake) {
    double vol = liquidVolume ? liquidVolume() : 0;
    if (vol > 0) shaking += 0.5;
    else shaking2 += 0.5;
    shaking = std::min(shaking, 50.0);
    shaking2 = std::min(shaking2, 50.0);
  } else {
    shaking = shaking > 1 ? shaking - 1 : 1;
    shaking2 = shaking2 > 1 ? shaking2 - 3 : 3;
  }
  fx = 0.9 * ax + 0.1 * fx;
  fy = 0.9 * ay + 0.1 * fy;
  fz = 0.9 * az + 0.1 * fz;
  xfact = fx, yfact = fy, zfact = fz;
  angle = std::atan2(xfact, yfact);
}

}  // namespace mixora
