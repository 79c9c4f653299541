// The meter: a panel pulled in from the right edge that lists what the vessel holds,
// names on the left, values on the right.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Text.h"
#include "ui/HeatCurve.h"
#include "ui/SlideInContainer.h"

namespace mixora {

struct Lab;

class MeterBox : public SlideInContainer {
 public:
  // The lab whose contents the panel reads; none for a bare panel.
  Lab* lab = nullptr;
  static constexpr const char* kToolId = "mixora.meter";

  MeterBox();

  std::shared_ptr<engine::Text> txtInfo;   // values, right-aligned
  std::shared_ptr<engine::Text> txtInfo2;  // names
  bool isShowing = false;
  engine::NodePtr back;  // the dark plate behind the text
  std::shared_ptr<HeatCurve> curve;  // the liquid's temperature over the last minute

  // The locator arrow, where one exists: does it point at this tool, and hide it.
  static std::function<bool(const std::string& toolId)> arrowPointsAt;
  static std::function<void()> hideArrow;

  void draw();
  void update();
  void show(const std::string& names, const std::string& values);

 private:
  double backW_ = -1, backH_ = -1, nameH_ = -1;
  int curveFrames_ = 0;
  void drawBack(double top, double height);
  void placeBlock();
};

}  // namespace mixora
