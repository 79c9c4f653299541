// Screen metrics: percentages of the screen in device pixels, and two device factors.
#pragma once

namespace mixora {
namespace engine {
class Stage;
}

class Window {
 public:
  static engine::Stage* stage;
  static double W, H;
  // Takes the screen size from the platform; 0 stands in as 1000.
  static void init(engine::Stage* s);
  static void setSize(double w, double h);
  static double getWidth(double p = 100) { return W * p / 100; }
  static double getHeight(double p = 100) { return H * p / 100; }
  static double getY(double y) { return H - y; }
  static double getRes();
  static double getDev();
};

}  // namespace mixora
