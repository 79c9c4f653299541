// Tilt and shake from the accelerometer: smoothed components, the tilt angle and
// two shake levels (with liquid in the vessel, and dry).
#pragma once
#include <functional>

namespace mixora {

class Ameter {
 public:
  static double xfact, yfact, zfact, angle, shaking, shaking2;
  // Each axis of a reading is held within this many g; a non-finite reading is dropped.
  static constexpr double kMaxG = 8;
  // Whether the vessel holds liquid decides which shake level grows; the liquid
  // installs this when it exists.
  static std::function<double()> liquidVolume;

  static void init();
  static void sample(double ax, double ay, double az);
  static bool HeadDown() { return yfact < 0; }
  static void reset();

 private:
  static double fx, fy, fz;
};

}  // namespace mixora
