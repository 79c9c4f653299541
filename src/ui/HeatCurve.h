// A small plot of the liquid's temperature over the last minute of lab time, drawn
// above the meter's list: melting and boiling show as flat stretches as they happen.
#pragma once
#include <deque>

#include "engine/Node.h"
#include "engine/Text.h"

namespace mixora {

class HeatCurve : public engine::Node {
 public:
  static constexpr double kSpanS = 60;       // seconds of lab time shown
  static constexpr int kFramesPerSample = 9;  // five samples a second at 45 frames
  static constexpr double kFrameS = 1.0 / 45;
  static constexpr double kMargin = 3;  // °C kept between the data and the plot's edges

  struct Sample {
    double t;     // s of lab time
    double temp;  // °C; NaN while the vessel holds no liquid
  };

  HeatCurve();
  // One frame of lab time; `temp` is the liquid's temperature (NaN when empty).
  void tick(double temp);
  // Redraws the plot in a box of w × h with its top-left at the node's origin.
  void draw(double w, double h);
  void clear();

  const std::deque<Sample>& samples() const { return samples_; }
  // The temperature range the plot shows: the data's with a margin, widened to whole
  // tens and to at least 20 °C.
  void range(double& lo, double& hi) const;

 private:
  std::deque<Sample> samples_;
  long frames_ = 0;
  engine::NodePtr plot_;
  std::shared_ptr<engine::Text> top_, bottom_, unit_;
};

}  // namespace mixora
