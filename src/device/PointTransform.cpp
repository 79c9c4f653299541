/*
 * Rotates points and measures signed distances to a tilted line.
 */
#include "device/PointTransform.h"

#include <cmath>

namespace mixora {

platform::Point PointTransform::rotatePoint(platform::Point p, platform::Point c, double a) {
  double cs = std::cos(a), sn = std::sin(a);
  // A quarter turn takes a point one to the right of c to one below it.
  return {c.x + (p.x - c.x) * cs - (p.y - c.y) * sn, c.y + (p.y - c.y) * cs + (p.x - c.x) * sn};
}

double PointTransform::PointToLineDistance(double x0, double y0, double r, double dx, double dy) {
  double t = std::tan(r);
  // With r 0 through the origin, (0, 5) gives 5.
  return (-t * dx + dy + x0 * t - y0) / std::sqrt(t * t + 1);
}

}  // namespace mixora
