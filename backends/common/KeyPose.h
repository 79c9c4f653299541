// The device's pose as the desktop keys set it, turned into accelerometer readings.
// Left turns the device counter-clockwise (its top towards the left), as a hand
// turning a held vessel would, so the liquid runs into the left corner.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>

namespace mixora::backend {

struct KeyPose {
  double turnDeg = 0;  // counter-clockwise on the screen
  double layDeg = 0;   // top laid back
  bool left = false, right = false, up = false, down = false, shake = false, flipped = false;
  int shakeN = 0;

  double angleDeg() const { return std::fmod(turnDeg + (flipped ? 180 : 0) + 540, 360) - 180; }

  // One sample after `ms` of holding the keys: about 90° per second.
  std::array<double, 3> step(double ms) {
    const double d = 90.0 * ms / 1000;
    if (left) turnDeg += d;
    if (right) turnDeg -= d;
    if (up) layDeg = std::min(90.0, layDeg + d);
    if (down) layDeg = std::max(-90.0, layDeg - d);
    // Upright reads (0, 1, 0); turned counter-clockwise by t, "up" lies along +x.
    double t = angleDeg() * M_PI / 180, l = layDeg * M_PI / 180;
    double x = std::sin(t) * std::cos(l), y = std::cos(t) * std::cos(l), z = std::sin(l);
    if (shake) x += (shakeN++ % 2 ? -1.2 : 1.2);
    return {x, y, z};
  }
};

}  // namespace mixora::backend
