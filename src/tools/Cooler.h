// The cooler: the burner's counterpart, pulled in from the left. It counts as in
// only at offset exactly 0; pulled past it against the rubber band it is off.
#pragma once
#include "tools/Burner.h"

namespace mixora {

class Cooler : public BottomStrip {
 public:
  static constexpr double COOL = -5;
  Cooler();
  void draw();
  void updateContent() override;
  double inOffset() const override { return 0; }
  double outOffset() const override;
};

}  // namespace mixora
