// Plane geometry in screen coordinates (y down) used with the tilt angle.
#pragma once
#include "platform/Canvas.h"

namespace mixora {

class PointTransform {
 public:
  // p turned about c by a radians; positive turns clockwise on screen.
  static platform::Point rotatePoint(platform::Point p, platform::Point c, double a);
  // Signed distance of (dx, dy) from the line through (x0, y0) with slope tan r;
  // positive below the line while |r| < 90°.
  static double PointToLineDistance(double x0, double y0, double r, double dx, double dy);
};

}  // namespace mixora
