// A spark: a tiny bright glint with a glow that shoots up and sideways and fades
// out fast. It starts itself once it is made (use Spark::make, which places it and
// starts its frame hook); sparks are not counted.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/Node.h"
#include "matter/effects/FrameStep.h"

namespace mixora {

class Spark : public engine::Node {
 public:
  // Draws its size (5 to 10 px), turn, opacity and speeds at random.
  Spark();

  double sp = 0;   // upward speed, 25 to 75
  double sp2 = 0;  // sideways speed, -25 to 25 (positive moves left)

  // Tints the picture by k toward color (see Smoke::tintTo).
  void tintTo(uint32_t color, double k);
  // Starts the per-frame step; make does it for you.
  void start();
  bool ended() const { return ended_; }

  // A spark at (x, y) in parent, tinted by tintAmount toward tintColor, already running.
  static std::shared_ptr<Spark> make(engine::Node& parent, double x, double y,
                                     uint32_t tintColor = 0, double tintAmount = 0);

 private:
  void step();
  engine::NodePtr picture_;
  platform::Tint pictureTint_;
  effects::FrameStep hook_;
  bool ended_ = false;
};

}  // namespace mixora
